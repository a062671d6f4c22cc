// The updater of the client: it records what the server's version reply said about a newer
// version and answers the core's later quiet checks. It never downloads, installs or runs a
// program: a newer version is only reported to the pages, which point the user at it.
// Any thread; the state is guarded by one lock.
#pragma once

#include <string>

#include "zavenko/runner/zav_runner.h"

namespace zavenko {

// Details the updater reports about this program.
extern const char kUpdaterCompany[];  // "岚澄科技"
extern const char kUpdaterAppName[];  // "扎文柯教师端"
extern const char kUpdaterVersion[];  // "2.0"

// Sets the details and keeps automatic checks off. Once, after the core is initialised.
void InitUpdater();
// From the version request handlers: records the newer version in the core (its flag is
// `!force`) and the feed address, when the feed address is given and `version` (a letter and
// a number, as in "v2.1") names a version above 2.0. True when it did.
bool CheckForUpdate(bool force, const std::string& version, const std::string& appcast_url,
                    const std::string& remark);
// Once at shutdown; does something only when a check was ever started.
void CleanupUpdater();

// The number `version` stands for: the text after a leading letter (or the whole text when
// it starts with none) read as a decimal number from its start, 0 when there is none.
double UpdaterVersionNumber(const std::string& version);

struct UpdaterState {
  bool initialized = false;
  bool automatic_checks = true;
  bool started = false;
  bool cleaned_up = false;
  int checks = 0;  // checks started, the core's quiet ones included
  std::string appcast_url;
  std::string version;
};
UpdaterState GetUpdaterState();
void ResetUpdaterForTesting();

// What the core calls for a quiet check (ZavRunner::CheckUpdateWithoutUi).
class Updater : public UpdateChecker {
 public:
  bool OfferNewVersion(bool force, const std::string& version, const std::string& update_url,
                       const std::string& remark) override;
  void CheckUpdateWithoutUi() override;
};

}  // namespace zavenko
