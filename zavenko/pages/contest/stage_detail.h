// One stage of a contest: its texts, dates, picture, joined state and the two action buttons
// of its stage information; on the current page also whether the user may join it. Reads the
// user database; writes nothing. IO thread, one call per render.
#pragma once

#include <string>

#include "zavenko/pages/contest_rules.h"

namespace zavenko {

class ZavRunner;

namespace contest {

// The page `template_path` for `query` ("activityId", "stageId"); "" for a negative id or
// after a database error. `runner` may be null (no user). An action address the page may not
// link (contest_rules.h) is left empty, its caption kept.
std::string RenderStageDetail(const std::string& template_path, const std::string& query,
                              ZavRunner* runner, page_kit::ContestTables tables);

}  // namespace contest
}  // namespace zavenko
