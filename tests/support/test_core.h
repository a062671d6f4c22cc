// A core as the request and handler tests start it over a temporary program folder.
//
// Header only, so that zav_test_support does not depend on the core: a test that includes
// it links the core itself.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/temp_dir.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/program_folders.h"

namespace zavtest {

// Keeps the configuration (the remembered-password secret among it) inside the test's own
// folder, and makes the folder the exchanges write their reply files to.
inline void PrepareProgramFolder(const TempDir& dir) {
  setenv("XDG_CONFIG_HOME", dir.Join("config").c_str(), 1);
  std::filesystem::create_directories(dir.Join(zavenko::kTempFolder));
}

// A core over `dir` whose both service addresses are `base_url`, with its job pools running.
inline std::unique_ptr<zavenko::ZavRunner> MakeTestCore(const TempDir& dir,
                                                        const std::string& base_url) {
  auto runner = std::make_unique<zavenko::ZavRunner>();
  runner->SetAppDir(dir.path());
  runner->SetServerUrl(base_url);
  runner->SetApiUrl(base_url);
  runner->CreateJobPools();
  return runner;
}

}  // namespace zavtest
