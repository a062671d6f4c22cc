// The desktop around the windows: a message box, the save dialog, a browser's folder chooser
// and the launcher of addresses. UI thread only.
#include "engine/impl/dialogs.h"

#include <memory>
#include <utility>

#include "engine/call_guarded.h"
#include "engine/impl/glib_support.h"
#include "engine/window.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

// What a folder chooser answers once it is gone: the path read when the user answered.
struct FolderChoice {
  std::function<void(const std::string& path)> done;
  std::string path;
};

void OnFolderChooserResponse(GtkDialog* dialog, gint response, gpointer data) {
  auto* choice = static_cast<FolderChoice*>(data);
  if (response == GTK_RESPONSE_ACCEPT) {
    GCharPtr folder(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    if (folder) choice->path = folder.get();
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Runs once per chooser however it goes (an answer, or its owner window closing first).
void OnFolderChooserDestroyed(GtkWidget*, gpointer data) {
  std::unique_ptr<FolderChoice> choice(static_cast<FolderChoice*>(data));
  CallGuarded("folder chooser answer", [&] { choice->done(choice->path); });
}

}  // namespace

void ShowFolderChooser(GtkWidget* window, const std::string& title,
                       std::function<void(const std::string& path)> done) {
  if (!gdk_display_get_default()) {
    done(std::string());
    return;
  }
  GtkWidget* owner = gtk_widget_get_toplevel(window);
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new(title.c_str(), GTK_IS_WINDOW(owner) ? GTK_WINDOW(owner) : nullptr,
                                  GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  // The main loop keeps running while the chooser is open; the answer comes back through
  // its signals.
  auto* choice = new FolderChoice{std::move(done), std::string()};
  g_signal_connect(dialog, "response", G_CALLBACK(OnFolderChooserResponse), choice);
  g_signal_connect(dialog, "destroy", G_CALLBACK(OnFolderChooserDestroyed), choice);
  gtk_widget_show(dialog);
}

}  // namespace impl

using impl::GCharPtr;

void ShowMessageBox(const std::string& caption, const std::string& text) {
  if (!gdk_display_get_default()) return;
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_INFO,
                                          GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
  // The toplevel owns itself until it is destroyed, which its answer does.
  g_signal_connect(box, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(box);
}

bool LaunchUri(const std::string& uri) {
  GError* error = nullptr;
  gboolean ok = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
  if (error) g_error_free(error);
  return ok;
}

std::string RunSaveDialog(const std::string& title, const std::string& proposed_path) {
  if (!gdk_display_get_default()) return std::string();
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (!proposed_path.empty()) {
    GCharPtr dir(g_path_get_dirname(proposed_path.c_str()));
    GCharPtr name(g_path_get_basename(proposed_path.c_str()));
    gtk_file_chooser_set_current_folder(chooser, dir.get());
    gtk_file_chooser_set_current_name(chooser, name.get());
  }
  std::string chosen;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    GCharPtr f(gtk_file_chooser_get_filename(chooser));
    if (f) chosen = f.get();
  }
  gtk_widget_destroy(dialog);
  return chosen;
}

}  // namespace engine
}  // namespace zavenko
