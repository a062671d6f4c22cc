// The window layer for real: WebKitGTK under Xvfb with openbox and the program's own
// web-process extension, the shell's events seen directly through WindowEvents.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/window.h"
#include "tests/support/temp_dir.h"

// X11's headers define names such as "None" and "Bool" that gtest's headers use: last.
#include <gdk/gdkx.h>

namespace zavenko {
namespace {

using engine::RefPtr;

// Hands every browser the events the test wants to see.
class EventsClient : public engine::ClientHandler {
 public:
  explicit EventsClient(engine::WindowEvents events) : events_(std::move(events)) {}
  void OnAfterCreated(RefPtr<engine::Browser> browser) override {
    attached = engine::AttachWindow(browser, events_);
  }
  bool attached = false;

 private:
  engine::WindowEvents events_;
};

bool StartEngine(const std::string& init_data) {
  engine::Settings settings;
  settings.extension_dir = ZAV_WEBEXT_DIR;
  settings.extension_init_data = init_data;
  settings.ephemeral = true;
  return engine::Initialize(nullptr, nullptr, settings);
}

// A page that asks to download a small file as soon as it loads.
const char kDownloadPage[] =
    "data:text/html,<a id=a href='data:text/plain,hello' download='note.txt'>x</a>"
    "<script>document.getElementById('a').click()</script>";

TEST(WindowLayerWebkit, DownloadsReachTheShellAfterTheEngineRestarted) {
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
  zavtest::TempDir dir;
  // The layer's state belongs to one start-up: a second one must hook downloads again.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(StartEngine(dir.path())) << "no display: run under xvfb-run";
    std::vector<std::string> asked;
    engine::WindowEvents events;
    events.on_download = [&](const std::string& name) {
      asked.push_back(name);
      return std::string();  // cancelled
    };
    RefPtr<EventsClient> client(new EventsClient(events));
    RefPtr<engine::Browser> browser = engine::CreateBrowser(client, {}, kDownloadPage);
    ASSERT_TRUE(browser);
    EXPECT_TRUE(client->attached);
    EXPECT_TRUE(engine::RunMessageLoopUntil([&] { return !asked.empty(); }, 15000))
        << "round " << round;
    EXPECT_EQ(asked, std::vector<std::string>{"note.txt"}) << "round " << round;
    browser = nullptr;
    engine::Shutdown();
  }
}

// The folder chooser that the exam export shows: GTK's chooser in folder mode, owned by the
// browser's window, answering through the main loop with the folder or with a cancel.
GtkFileChooser* OpenFolderChooser() {
  GtkFileChooser* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next)
    if (GTK_IS_FILE_CHOOSER_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
      found = GTK_FILE_CHOOSER(l->data);
  g_list_free(all);
  return found;
}

TEST(WindowLayerWebkit, FolderChooserIsOwnedByTheWindowAndAnswersLater) {
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
  zavtest::TempDir dir;
  ASSERT_TRUE(StartEngine(dir.path())) << "no display: run under xvfb-run";
  RefPtr<EventsClient> client(new EventsClient(engine::WindowEvents()));
  RefPtr<engine::Browser> browser = engine::CreateBrowser(client, {}, "about:blank");
  ASSERT_TRUE(browser);
  const std::string chosen = dir.Join("picked");
  ASSERT_EQ(g_mkdir_with_parents(chosen.c_str(), 0700), 0);

  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "accept" : "cancel");
    bool answered = false;
    std::string path = "unset";
    browser->ChooseFolder("选择考试录音保存文件夹", [&](const std::string& p) {
      answered = true;
      path = p;
    });
    GtkFileChooser* chooser = nullptr;
    ASSERT_TRUE(
        engine::RunMessageLoopUntil([&] { return (chooser = OpenFolderChooser()); }, 15000));
    EXPECT_FALSE(answered);  // the caller's thread was not held while it is open
    EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(chooser)), "选择考试录音保存文件夹");
    GtkWindow* owner = gtk_window_get_transient_for(GTK_WINDOW(chooser));
    ASSERT_TRUE(owner);
    EXPECT_EQ(gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(owner))),
              engine::GetNativeWindowId(browser));
    if (accept) {
      gtk_file_chooser_set_filename(chooser, chosen.c_str());
      EXPECT_TRUE(engine::RunMessageLoopUntil(
          [&] {
            gchar* f = gtk_file_chooser_get_filename(chooser);
            const bool there = f && chosen == f;
            g_free(f);
            return there;
          },
          15000));
    }
    gtk_dialog_response(GTK_DIALOG(chooser), accept ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
    EXPECT_TRUE(engine::RunMessageLoopUntil([&] { return answered; }, 15000));
    EXPECT_EQ(path, accept ? chosen : std::string());
  }
  browser = nullptr;
  engine::Shutdown();
}

}  // namespace
}  // namespace zavenko
