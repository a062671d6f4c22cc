/*
 * Keeps the process-wide pointer to the live MainContext, set by the constructor, cleared by the
 * destructor and handed out by Get.
 */
#include "browser/main_context.h"

#include <cassert>

namespace zavenko {
namespace {
MainContext* g_main_context = nullptr;
}  // namespace

MainContext* MainContext::Get() {
  assert(g_main_context);
  return g_main_context;
}

MainContext::MainContext() {
  assert(!g_main_context);
  g_main_context = this;
}

MainContext::~MainContext() {
  assert(g_main_context);
  g_main_context = nullptr;
}

}  // namespace zavenko
