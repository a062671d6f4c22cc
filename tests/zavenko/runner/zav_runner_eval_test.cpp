// The local evaluator's folder beside the program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"
#include "zavenko/runner/zav_eval_params.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

TEST(CotEvalFolder, KeepsOnlyTheThreeFilesAndReportsWhetherAllArePresent) {
  zavtest::TempDir dir;
  ZavRunner runner;
  runner.SetAppDir(dir.path());
  EXPECT_FALSE(CheckCotEvalFolder());  // Created empty.
  EXPECT_TRUE(Exists(dir.Join("coteval")));

  dir.WriteFile("coteval/COTEval.exe", "x");
  dir.WriteFile("coteval/blank.wav", "x");
  dir.WriteFile("coteval/old.log", "x");
  dir.WriteFile("coteval/sub/zhiying.dll", "x");
  EXPECT_FALSE(CheckCotEvalFolder());
  EXPECT_FALSE(Exists(dir.Join("coteval/old.log")));
  EXPECT_FALSE(Exists(dir.Join("coteval/sub")));
  EXPECT_TRUE(Exists(dir.Join("coteval/COTEval.exe")));

  dir.WriteFile("coteval/zhiying.dll", "x");
  EXPECT_TRUE(CheckCotEvalFolder());
  EngineShutdown();  // Nothing was loaded; must be harmless.
}

}  // namespace
}  // namespace zavenko
