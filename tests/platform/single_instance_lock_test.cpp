#include "platform/single_instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

std::string lock_name(const char* what) {
  return std::string("test-lock-") + what + "-" + std::to_string(::getpid());
}

TEST(SingleInstanceLock, SecondHolderSeesTheFirstUntilItIsGone) {
  std::string name = lock_name("order");
  {
    SingleInstanceLock first(name);
    ASSERT_TRUE(first.acquired());
    SingleInstanceLock second(name);
    EXPECT_TRUE(second.held_elsewhere());
    EXPECT_FALSE(second.acquired());
    SingleInstanceLock other(lock_name("other"));
    EXPECT_TRUE(other.acquired());
  }
  SingleInstanceLock third(name);
  EXPECT_TRUE(third.acquired());
}

TEST(SingleInstanceLock, LockOfAProcessThatDiedIsFree) {
  std::string name = lock_name("died");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    SingleInstanceLock held(name);
    (void)!::write(ready[1], held.acquired() ? "y" : "n", 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  bool child_holds = ::read(ready[0], &c, 1) == 1 && c == 'y';
  bool held_elsewhere = child_holds && SingleInstanceLock(name).held_elsewhere();
  ::kill(pid, SIGKILL);  // a crash, not a clean exit; also ends a child that failed
  ::waitpid(pid, nullptr, 0);
  ASSERT_TRUE(child_holds);
  EXPECT_TRUE(held_elsewhere);
  EXPECT_TRUE(SingleInstanceLock(name).acquired());
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace platform
