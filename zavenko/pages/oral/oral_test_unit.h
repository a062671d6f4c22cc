// An oral test unit's "list.xml", read by the timed-test reader in the oral test's form:
// recording slots timed to the millisecond, without an evaluation kind. IO thread.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/pages/timed_test.h"

namespace zavenko {
namespace oral_test {

page_kit::TimedTest ReadOralTestUnit(const std::string& app_dir, int32_t unit_type,
                                     int32_t unit_id);

// Why the unit could not be shown, as the oral test pages say it; "" when it was read.
std::string OralTestErrorText(const page_kit::TimedTest& test);

}  // namespace oral_test
}  // namespace zavenko
