// A top-level window hosting exactly one browser. The main window is frameless, 700 x 450
// with rounded corners, dragged by the page's marked areas and held at 700 x 450 until a user
// signs in, then at the size of the screen; signed out again, it comes back centred. Other root
// windows (links and popups of debug mode) have the desktop's frame and a navigation bar. Closing
// is two-phase: a close request asks the page, the browser closes, then the native window goes;
// every destroyed root window tells the exam-lockdown program (notice 2025). Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "browser/browser_window.h"
#include "engine/app.h"
#include "engine/ref_counted.h"
#include "engine/window.h"

namespace zavenko {

// Every root window's title, by which a second start finds the running client.
extern const char kRootWindowTitle[];  // "扎文柯教师端"
constexpr int kLoggedOutWidth = 700;
constexpr int kLoggedOutHeight = 450;
constexpr int kCornerEllipse = 20;

class RootWindow : public engine::RefCounted, public BrowserWindow::Delegate {
 public:
  class Delegate {
   public:
    virtual void OnRootWindowDestroyed(RootWindow* root_window) = 0;

   protected:
    virtual ~Delegate() = default;
  };

  RootWindow();
  ~RootWindow() override;

  // Makes the window and its browser on `url`; an empty `bounds` lets the desktop choose.
  void Init(Delegate* delegate, bool with_controls, bool with_osr, bool with_frame,
            const engine::Rect& bounds, const engine::BrowserSettings& settings,
            const std::string& url);

  void Show(engine::ShowState state);
  void Hide();
  void SetBounds(int x, int y, int width, int height);
  // With `force` the browser and window go at once; otherwise the page is asked first.
  void Close(bool force);
  float GetDeviceScaleFactor() const;
  engine::RefPtr<engine::Browser> GetBrowser() const;
  bool with_frame() const { return with_frame_; }
  bool window_destroyed() const { return window_destroyed_; }
  bool browser_destroyed() const { return browser_destroyed_; }

  // The size rules of the frameless window for the current sign-in state (also run on a
  // timer, so a sign-in or sign-out takes effect without a call).
  void ApplySizeRules();

  // BrowserWindow::Delegate
  void OnBrowserCreated(engine::RefPtr<engine::Browser> browser) override;
  void OnBrowserWindowDestroyed() override;
  void OnSetAddress(const std::string& url) override {}
  void OnSetTitle(const std::string& title) override {}
  void OnSetFullscreen(bool fullscreen) override {}
  void OnSetLoadingState(bool is_loading, bool can_go_back, bool can_go_forward) override;
  void OnSetDraggableRegions(const std::vector<engine::DraggableRegion>& regions) override;
  bool OnCloseRequested() override;
  void OnWindowStateChanged(engine::ShowState state) override;

 private:
  void OnNativeWindowDestroyed();
  void NotifyDestroyedIfDone();
  void ScheduleSizeRules();
  // The sign-in window's size, in the middle of the work area.
  void PlaceSignInWindow();

  Delegate* delegate_ = nullptr;
  bool with_controls_ = false;
  bool with_osr_ = false;
  bool with_frame_ = true;
  bool osr_transparent_ = false;
  engine::Rect start_bounds_;
  std::unique_ptr<BrowserWindow> browser_window_;
  engine::RefPtr<engine::Browser> browser_;  // kept for window operations until it closes
  bool initialized_ = false;
  bool window_destroyed_ = false;
  bool browser_destroyed_ = false;
  bool maximize_requested_ = false;
  int size_rules_state_ = -1;  // -1 unknown, 0 signed out, 1 signed in
  // Signed out: the next page that finishes loading centres the window again.
  bool centre_after_sign_out_ = false;
};

}  // namespace zavenko
