// The root window manager: creates root windows, gives each browser its request context (the
// shared one, or with "request-context-per-browser" one of its own), keeps them alive while
// they exist, ends the main message loop when the last one is gone, and takes the start-up
// token a second start of
// the program hands over (raising the main window, and asking the sign-in page to sign in with
// it when that page shows). Main thread, except the hand-over, which arrives on the receiver's
// thread and moves itself to the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "browser/root_window.h"
#include "engine/app.h"
#include "engine/command_line.h"
#include "engine/window.h"

namespace platform {
class WindowMessageReceiver;
}  // namespace platform

namespace zavenko {

// Under the program's cache folder: one folder per browser of a context of its own, and the
// cache they share with "request-context-shared-cache".
constexpr char kBrowserContextsFolder[] = "browsers";
constexpr char kSharedCacheFolder[] = "shared-cache";

class RootWindowManager : public RootWindow::Delegate {
 public:
  // The request-context switches come from `command_line` (none: every browser shares the
  // program's context).
  explicit RootWindowManager(bool terminate_when_all_windows_closed,
                             engine::RefPtr<engine::CommandLine> command_line = nullptr);
  ~RootWindowManager() override;
  RootWindowManager(const RootWindowManager&) = delete;
  RootWindowManager& operator=(const RootWindowManager&) = delete;

  bool terminate_when_all_windows_closed() const { return terminate_when_all_windows_closed_; }

  // An empty `url` opens the main context's main address.
  engine::RefPtr<RootWindow> CreateRootWindow(bool with_controls, bool with_osr, bool with_frame,
                                              const engine::Rect& bounds, const std::string& url);
  size_t window_count() const { return root_windows_.size(); }
  // The context for the next browser: with "request-context-per-browser" a new one whose
  // cookies and storage are in a folder of its own under the program's cache folder (its HTTP
  // cache too, or with "request-context-shared-cache" the one cache folder all of them
  // share); otherwise the program's shared context.
  engine::RequestContextSettings GetRequestContext();
  // The oldest root window still open (the main window), or null.
  engine::RefPtr<RootWindow> GetMainWindow() const;
  // The root window showing the browser `browser_id`, or null (window requests of the pages).
  engine::RefPtr<RootWindow> GetWindowForBrowser(int browser_id) const;

  // The hand-over of a second start: bytes of a UTF-16 token (empty: only raise).
  void OnTokenHandOver(const std::string& bytes);
  // False when another process of this user listens for hand-overs already.
  bool listening_for_hand_over() const;

  void OnRootWindowDestroyed(RootWindow* root_window) override;

 private:
  const bool terminate_when_all_windows_closed_;
  bool request_context_per_browser_ = false;
  bool request_context_shared_cache_ = false;
  int contexts_made_ = 0;  // names each browser's folder apart within one second
  std::vector<engine::RefPtr<RootWindow>> root_windows_;  // in creation order
  std::unique_ptr<platform::WindowMessageReceiver> hand_over_;
};

}  // namespace zavenko
