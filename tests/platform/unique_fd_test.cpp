// The descriptor owner's contract: closed when its owner goes, handed on by a move, given up
// by release, and never closed twice.
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace platform {
namespace {

bool IsOpen(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) != -1; }

int OpenNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(UniqueFd, OwnershipMovesAndEndsOnce) {
  struct Case {
    const char* what;
    // Runs on a fresh owner of `fd`; answers whether `fd` must still be open afterwards.
    bool (*step)(UniqueFd& owner, int fd);
  } cases[] = {
      {"owner goes",
       [](UniqueFd& owner, int) {
         { UniqueFd gone(std::move(owner)); }
         return false;
       }},
      {"move construction hands it on",
       [](UniqueFd& owner, int fd) {
         UniqueFd taker(std::move(owner));
         bool ok = taker.get() == fd && !owner.valid();
         (void)taker.release();
         return ok;  // released: still open
       }},
      {"move assignment closes what the taker held",
       [](UniqueFd& owner, int fd) {
         int other = OpenNull();
         UniqueFd taker(other);
         taker = std::move(owner);
         bool ok = !IsOpen(other) && taker.get() == fd && !owner.valid();
         (void)taker.release();
         return ok;
       }},
      {"self-move keeps it",
       [](UniqueFd& owner, int fd) {
         UniqueFd& same = owner;
         owner = std::move(same);
         bool ok = owner.get() == fd;
         (void)owner.release();
         return ok;
       }},
      {"release gives it up",
       [](UniqueFd& owner, int fd) { return owner.release() == fd && !owner.valid(); }},
      {"reset closes it",
       [](UniqueFd& owner, int) {
         owner.reset();
         return false;
       }},
      {"Close reports a good close",
       [](UniqueFd& owner, int) {
         // Closed now; a second Close has nothing to close.
         return !(owner.Close() && !owner.Close());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = OpenNull();
    ASSERT_TRUE(IsOpen(fd));
    bool open_after;
    {
      UniqueFd owner(fd);
      open_after = c.step(owner, fd);
    }
    EXPECT_EQ(IsOpen(fd), open_after);
    if (IsOpen(fd)) ::close(fd);
  }
}

}  // namespace
}  // namespace platform
