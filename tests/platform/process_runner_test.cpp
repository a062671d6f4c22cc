/*
 * Runs real programs through RunProcess and judges them by the returned outcome and by files the
 * children leave in a temporary folder, then looks programs up by name.
 */
#include "platform/process_runner.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using Outcome = ProcessResult::Outcome;

TEST(ProcessRunner, ReportsExitCodesAndStartFailures) {
  struct Case {
    std::vector<std::string> argv;
    Outcome outcome;
    int exit_code;
  } cases[] = {
      {{"/bin/true"}, Outcome::kExited, 0},
      {{"/bin/sh", "-c", "exit 3"}, Outcome::kExited, 3},
      {{"/bin/sh", "-c", "kill -TERM $$"}, Outcome::kSignalled, -1},
      {{"/no/such/program"}, Outcome::kNotStarted, -1},
      {{}, Outcome::kNotStarted, -1},
  };
  for (const Case& c : cases) {
    ProcessResult r = RunProcess(c.argv, "", 5000);
    EXPECT_EQ(r.outcome, c.outcome) << (c.argv.empty() ? "(empty)" : c.argv.back());
    // The -1 in the other rows is never compared; an exit code is checked only after a normal
    // exit.
    if (c.outcome == Outcome::kExited) {
      EXPECT_EQ(r.exit_code, c.exit_code);
    }
  }
}

TEST(ProcessRunner, PassesArgumentsVerbatimAndRunsInTheFolder) {
  zavtest::TempDir dir;
  const std::string tricky = "a \"b\" c; $(rm -rf x) 'd'";
  // With sh -c, the word after the script becomes $0, so "_" fills that place and tricky arrives
  // as $1.
  ProcessResult r =
      RunProcess({"/bin/sh", "-c", "pwd > where.txt; printf %s \"$1\" > arg.txt", "_", tricky},
                 dir.path(), 5000);
  ASSERT_EQ(r.outcome, Outcome::kExited);
  EXPECT_EQ(dir.ReadFile("arg.txt"), tricky);
  // The folder's path ends in a slash that pwd does not print, so the last character is cut and
  // pwd's newline added.
  EXPECT_EQ(dir.ReadFile("where.txt"), dir.path().substr(0, dir.path().size() - 1) + "\n");
}

TEST(ProcessRunner, KillsAndReapsAProgramPastItsTimeOut) {
  zavtest::TempDir dir;
  auto start = std::chrono::steady_clock::now();
  // exec lets sleep keep the shell's process id, so pid.txt names the very process the time-out
  // must end.
  ProcessResult r =
      RunProcess({"/bin/sh", "-c", "echo $$ > pid.txt; exec sleep 30"}, dir.path(), 300);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.outcome, Outcome::kTimedOut);
  EXPECT_LT(took, std::chrono::seconds(3));
  std::string pid = dir.ReadFile("pid.txt");
  // std::stoi below would throw on an empty text.
  ASSERT_FALSE(pid.empty());
  // Reaped: the process id no longer names a process (not even a zombie).
  EXPECT_NE(::kill(std::stoi(pid), 0), 0);
}

TEST(ProcessRunner, FindsProgramsOnPath) {
  EXPECT_EQ(FindProgramOnPath("sh").empty(), false);
  EXPECT_EQ(FindProgramOnPath("/bin/sh"), "/bin/sh");
  EXPECT_EQ(FindProgramOnPath("no-such-program-here"), "");
  EXPECT_EQ(FindProgramOnPath(""), "");
}

}  // namespace
}  // namespace platform
