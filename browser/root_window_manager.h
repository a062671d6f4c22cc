// The root window manager: a placeholder that the main context creates and deletes until the
// program's windows are written; it owns no window yet.
#pragma once

namespace zavenko {

class RootWindowManager {
 public:
  explicit RootWindowManager(bool terminate_when_all_windows_closed)
      : terminate_when_all_windows_closed_(terminate_when_all_windows_closed) {}
  bool terminate_when_all_windows_closed() const { return terminate_when_all_windows_closed_; }

 private:
  const bool terminate_when_all_windows_closed_;
};

}  // namespace zavenko
