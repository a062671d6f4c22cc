// A second start of the client, reduced to the hand-over: it reads its own command line,
// finds the lock held and hands the token to the running main window. Used by
// command_line_token_hand_over_test.
#include <stdlib.h>

#include "platform/single_instance_lock.h"
#include "zavenko/util/command_line_token.h"

int main() {
  zavenko::CommandLineToken token;
  const char* name = getenv("ZAVTEST_LOCK_NAME");
  platform::SingleInstanceLock lock(name ? name : "");
  if (!lock.held_elsewhere()) return 0;
  zavenko::ActivateRunningInstance(token);
  return -1;
}
