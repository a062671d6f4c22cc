// The view window's OpenGL 3.2 core context, drawing straight into the view window's own X
// window: a swap copies the frame to the window once, with no read-back into memory and no
// second copy through the toolkit's drawing. UI thread only.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

namespace zavenko {
namespace engine {
namespace impl {

class ViewGlContext {
 public:
  // For a realized native window on X; null with `error` set when the display offers no
  // OpenGL 3.2 core context for the window's visual.
  static std::unique_ptr<ViewGlContext> Create(GdkWindow* window, std::string* error);
  ~ViewGlContext();
  ViewGlContext(const ViewGlContext&) = delete;
  ViewGlContext& operator=(const ViewGlContext&) = delete;

  bool MakeCurrent();
  // Shows the frame drawn since the last swap.
  void Swap();

 private:
  struct State;
  explicit ViewGlContext(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
