// The browser process's native side, built in the order that lets everything it builds read
// the settings of "zavclient.ini": the settings of the program folder first, then the
// instance with its addresses, the hand-over token and the start-up. Main thread; returns
// once the local steps are done, while the network checks go on (zav_runner.h).
#pragma once

#include <memory>
#include <string>

#include "zavenko/runner/zav_runner.h"

namespace zavenko {

std::unique_ptr<ZavRunner> StartBrowserNativeSide(const std::string& app_dir,
                                                  const std::string& arg_token,
                                                  const std::string& client_version);

}  // namespace zavenko
