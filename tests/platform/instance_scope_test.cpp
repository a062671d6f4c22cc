/*
 * Switches the scope variable inside one process to show that a window and a lock taken under one
 * scope go unseen under another and are found again once the first scope returns.
 */
#include "platform/instance_scope.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/single_instance_lock.h"
#include "platform/window_message.h"

namespace platform {
namespace {

void set_scope(const std::string& scope) { ::setenv("ZAVENKO_INSTANCE_SCOPE", scope.c_str(), 1); }

TEST(InstanceScope, SeparatesWindowsAndLocksOfOneUser) {
  // The process id keeps runs going on at the same time out of each other's scopes.
  const std::string base = "scope-test-" + std::to_string(::getpid());
  set_scope(base + "-a");
  WindowMessageReceiver window("TESTCLASS", "scoped", [](uint32_t, const std::string&) {});
  ASSERT_TRUE(window.listening());
  SingleInstanceLock lock_a("scoped-lock");
  ASSERT_TRUE(lock_a.acquired());

  set_scope(base + "-b");
  EXPECT_FALSE(WindowExists("TESTCLASS", "scoped"));
  EXPECT_EQ(SendWindowMessage("TESTCLASS", "scoped", 1, nullptr, 0, 500), SendResult::kNoReceiver);
  // lock_a is still held here, so this succeeds only if the scope separates locks of the same
  // name.
  EXPECT_TRUE(SingleInstanceLock("scoped-lock").acquired());

  set_scope(base + "-a");
  EXPECT_TRUE(WindowExists("TESTCLASS", "scoped"));
  EXPECT_TRUE(SingleInstanceLock("scoped-lock").held_elsewhere());
  ::unsetenv("ZAVENKO_INSTANCE_SCOPE");
  EXPECT_EQ(InstanceScope(), "");
}

}  // namespace
}  // namespace platform
