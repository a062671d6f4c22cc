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

}  // namespace
}  // namespace zavenko
