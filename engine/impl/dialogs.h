// Private: the dialogs the layer's own objects open (dialogs.cpp). UI thread only.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace zavenko {
namespace engine {
namespace impl {

// Shows the desktop's folder chooser titled `title`, modal over `window`'s top-level window,
// and returns at once; `done` runs once the chooser is gone with the chosen folder's path, or
// "" when the user cancelled. Without a display `done` answers "" at once.
void ShowFolderChooser(GtkWidget* window, const std::string& title,
                       std::function<void(const std::string& path)> done);

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
