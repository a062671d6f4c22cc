// One filter where a C library (GLib signals, GIO callbacks, libcurl, PortAudio,
// JavaScriptCore) calls into our code: nothing thrown may unwind through C frames, and what
// was caught is reported instead of vanishing.
#pragma once

#include <exception>
#include <utility>

namespace zavenko {
namespace engine {

// Where caught errors go; standard error until the program installs its log. Any thread.
using CaughtSink = void (*)(const char* where, const char* what);
void SetCaughtSink(CaughtSink sink);
void ReportCaught(const char* where, const char* what);

// Runs f; an exception is reported under `where` and goes no further.
template <typename F>
void CallGuarded(const char* where, F&& f) noexcept {
  try {
    std::forward<F>(f)();
  } catch (const std::exception& e) {
    ReportCaught(where, e.what());
  } catch (...) {
    ReportCaught(where, "unknown exception");
  }
}

// As above for a callback that answers its C caller: `fallback` when f threw.
template <typename R, typename F>
R CallGuarded(const char* where, R fallback, F&& f) noexcept {
  try {
    return std::forward<F>(f)();
  } catch (const std::exception& e) {
    ReportCaught(where, e.what());
  } catch (...) {
    ReportCaught(where, "unknown exception");
  }
  return fallback;
}

}  // namespace engine
}  // namespace zavenko
