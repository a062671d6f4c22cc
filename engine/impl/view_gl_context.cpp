/*
 * Makes an OpenGL context for an X window that already exists, so the window's visual decides
 * which frame-buffer configuration can be used. Create checks the window and the GLX extensions,
 * picks a configuration, and asks for the context under an X error trap; each failure there sets
 * the message and returns null, so a finished object holds a live context. The caller then makes
 * it current, draws and swaps. The window is kept only as an X id and is not owned, so it has to
 * outlast the drawing.
 */
#include "engine/impl/view_gl_context.h"

#include <epoxy/glx.h>
#include <gdk/gdkx.h>

namespace zavenko {
namespace engine {
namespace impl {
namespace {

int Attribute(Display* display, GLXFBConfig config, int name) {
  int value = 0;
  glXGetFBConfigAttrib(display, config, name, &value);
  return value;
}

// A double-buffered frame-buffer configuration drawing into windows of the given visual. The
// renderer tests no depth and no stencil, so among those the leanest wins: on a software
// driver every buffer more is memory cleared and carried for every frame.
GLXFBConfig ConfigForVisual(Display* display, int screen, VisualID visual) {
  int count = 0;
  GLXFBConfig* configs = glXGetFBConfigs(display, screen, &count);
  GLXFBConfig chosen = nullptr;
  long best = -1;
  for (int i = 0; configs && i < count; ++i) {
    GLXFBConfig c = configs[i];
    // The visual of an existing X window is fixed, so a configuration of another visual could not
    // draw into it.
    if (static_cast<VisualID>(Attribute(display, c, GLX_VISUAL_ID)) != visual ||
        !(Attribute(display, c, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) ||
        !(Attribute(display, c, GLX_RENDER_TYPE) & GLX_RGBA_BIT) ||
        !Attribute(display, c, GLX_DOUBLEBUFFER))
      continue;
    // The lowest sum wins and the first of equals stays: 24 depth bits and 8 stencil bits give 32,
    // while 4 samples alone give 256 and lose to it.
    long extra = Attribute(display, c, GLX_DEPTH_SIZE) + Attribute(display, c, GLX_STENCIL_SIZE) +
                 Attribute(display, c, GLX_ACCUM_RED_SIZE) +
                 Attribute(display, c, GLX_SAMPLES) * 64;
    if (best < 0 || extra < best) {
      best = extra;
      chosen = c;
    }
  }
  // Only the array is freed; the chosen handle stays valid.
  if (configs) XFree(configs);
  return chosen;
}

}  // namespace

struct ViewGlContext::State {
  Display* display = nullptr;
  Window window = 0;
  GLXContext context = nullptr;
};

std::unique_ptr<ViewGlContext> ViewGlContext::Create(GdkWindow* window, std::string* error) {
  if (!window || !GDK_IS_X11_WINDOW(window) || !gdk_window_has_native(window)) {
    *error = "the view window is not a native X window";
    return nullptr;
  }
  Display* display = GDK_WINDOW_XDISPLAY(window);
  int screen = GDK_SCREEN_XNUMBER(gdk_window_get_screen(window));
  if (!epoxy_has_glx_extension(display, screen, "GLX_ARB_create_context") ||
      !epoxy_has_glx_extension(display, screen, "GLX_ARB_create_context_profile")) {
    *error = "the display offers no OpenGL core contexts";
    return nullptr;
  }
  VisualID visual = XVisualIDFromVisual(gdk_x11_visual_get_xvisual(gdk_window_get_visual(window)));
  GLXFBConfig config = ConfigForVisual(display, screen, visual);
  if (!config) {
    *error = "the display offers no OpenGL for the view window's visual";
    return nullptr;
  }
  const int attributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB,
                            3,
                            GLX_CONTEXT_MINOR_VERSION_ARB,
                            2,
                            GLX_CONTEXT_PROFILE_MASK_ARB,
                            GLX_CONTEXT_CORE_PROFILE_BIT_ARB,
                            0};
  // A refusal comes as an X error, which must not end the program.
  GdkDisplay* gdk_display = gdk_window_get_display(window);
  gdk_x11_display_error_trap_push(gdk_display);
  GLXContext context = glXCreateContextAttribsARB(display, config, nullptr, True, attributes);
  int x_error = gdk_x11_display_error_trap_pop(gdk_display);
  // Popping the trap reports an error the server sent for this call, which can come even with a
  // non-null handle; either sign counts as a refusal.
  if (!context || x_error) {
    if (context) glXDestroyContext(display, context);
    *error = "the display refused an OpenGL 3.2 core context";
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->display = display;
  state->window = GDK_WINDOW_XID(window);
  state->context = context;
  return std::unique_ptr<ViewGlContext>(new ViewGlContext(std::move(state)));
}

ViewGlContext::ViewGlContext(std::unique_ptr<State> state) : state_(std::move(state)) {}

ViewGlContext::~ViewGlContext() {
  // GLX puts off destroying a context while it is current, so it is let go first; another current
  // context is left alone.
  if (glXGetCurrentContext() == state_->context) glXMakeCurrent(state_->display, 0, nullptr);
  glXDestroyContext(state_->display, state_->context);
}

bool ViewGlContext::MakeCurrent() {
  // Asking GLX again would flush for nothing when this context is already current on this window.
  if (glXGetCurrentContext() == state_->context && glXGetCurrentDrawable() == state_->window)
    return true;
  return glXMakeCurrent(state_->display, state_->window, state_->context);
}

// The back buffer's contents are undefined after a swap, so each frame has to be drawn in full.
void ViewGlContext::Swap() { glXSwapBuffers(state_->display, state_->window); }

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
