#include "engine/call_guarded.h"

#include <atomic>
#include <cstdio>

namespace zavenko {
namespace engine {
namespace {

void ToStandardError(const char* where, const char* what) {
  std::fprintf(stderr, "error caught in %s: %s\n", where, what);
}

std::atomic<CaughtSink> g_sink{ToStandardError};

}  // namespace

void SetCaughtSink(CaughtSink sink) { g_sink.store(sink ? sink : ToStandardError); }

void ReportCaught(const char* where, const char* what) {
  // A sink that throws would defeat the filter.
  try {
    g_sink.load()(where ? where : "?", what ? what : "?");
  } catch (...) {
  }
}

}  // namespace engine
}  // namespace zavenko
