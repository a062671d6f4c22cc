// The fake service serving the demo data set, as `make run` serves it: the demo data maker
// writes the set for the service's own address, the store takes its seed and the service its
// accounts and its resources.
//
// Header only, so that zav_test_support does not depend on the fake service: a test that
// includes it links zav_fake_service itself.
#pragma once

#include <string>
#include <vector>

#include "platform/process_runner.h"
#include "tests/fake_service/fake_seed.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"

namespace zavtest {

// Runs the demo data maker `maker` into `out` for the started `service`, whose answers come
// from `store`, and serves what it wrote. False, with what went wrong in `error`, when the
// maker failed or its seed did not load.
inline bool ServeDemoData(const std::string& maker, const std::string& out, FakeService& service,
                          FakeStore& store, std::string* error) {
  const platform::ProcessResult made =
      platform::RunProcess({maker, "--out", out, "--resource-url", service.BaseUrl()}, "", 120000);
  if (made.outcome != platform::ProcessResult::Outcome::kExited || made.exit_code != 0) {
    *error = "the demo data maker failed (exit " + std::to_string(made.exit_code) + ")";
    return false;
  }
  std::vector<FakeAccount> accounts;
  if (!LoadFakeSeed(out + "/seed.json", store, &accounts, error)) return false;
  for (const FakeAccount& a : accounts) service.AddAccount(a);
  service.SetStaticRoot(out + "/resources");
  return true;
}

}  // namespace zavtest
