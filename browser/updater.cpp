/*
 * Keeps one process-wide record of the newer version a server reply named and passes that version
 * to the core. An offered version is filtered first, then recorded under g_lock, handed to the
 * runner and counted as a check. Later quiet checks repeat just the counting and logging from the
 * recorded values, so they do nothing until a version has been accepted.
 */
#include "browser/updater.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "zavenko/util/log_helper.h"

namespace zavenko {

const char kUpdaterCompany[] = "岚澄科技";
const char kUpdaterAppName[] = "扎文柯教师端";
const char kUpdaterVersion[] = "2.0";

namespace {

std::mutex g_lock;  // guards g_state
UpdaterState g_state;

// The server's number must pass 2.0 by more than this.
constexpr double kMargin = 1.1920928955078125e-07;

// A check looks at the recorded feed only; what it finds is for the pages to show.
void StartCheckLocked() {
  // The caller must hold g_lock, since g_state is read and changed here without locking.
  ++g_state.checks;
  ZAV_LOG("update check: version %s is available from %s", g_state.version.c_str(),
          g_state.appcast_url.c_str());
}

}  // namespace

double UpdaterVersionNumber(const std::string& version) {
  if (version.empty()) return 0;
  // "v2.1" and "V2.1" carry a letter in front; "3.0" is read as written.
  const bool letter =
      (version[0] >= 'a' && version[0] <= 'z') || (version[0] >= 'A' && version[0] <= 'Z');
  // Reading stops at the first character that cannot continue a number: "v2.1.3" gives 2.1, and
  // "beta" is read from "eta" and gives 0.
  return std::strtod(version.c_str() + (letter ? 1 : 0), nullptr);
}

void InitUpdater() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_state.initialized = true;
  g_state.automatic_checks = false;
}

bool CheckForUpdate(bool force, const std::string& version, const std::string& appcast_url,
                    const std::string& remark) {
  if (appcast_url.empty() || version.size() < 3) return false;
  double number = UpdaterVersionNumber(version);
  // Written as a negated condition so that a NaN, which fails every comparison, is refused as
  // well.
  if (!(number > 2.0 && std::fabs(number - 2.0) > kMargin)) return false;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    g_state.started = true;
    g_state.appcast_url = appcast_url;
    g_state.version = version;
  }
  // g_lock is not recursive and is free during this call, so the runner may call back into the
  // updater without blocking on it.
  if (ZavRunner* runner = ZavRunner::Get()) runner->SetNewVersionInfo(!force, version, remark);
  std::lock_guard<std::mutex> lock(g_lock);
  StartCheckLocked();
  return true;
}

void CleanupUpdater() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_state.started) g_state.cleaned_up = true;
}

UpdaterState GetUpdaterState() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_state;
}

void ResetUpdaterForTesting() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_state = UpdaterState();
}

bool Updater::OfferNewVersion(bool force, const std::string& version, const std::string& update_url,
                              const std::string& remark) {
  return CheckForUpdate(force, version, update_url, remark);
}

void Updater::CheckUpdateWithoutUi() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_state.started) StartCheckLocked();
}

}  // namespace zavenko
