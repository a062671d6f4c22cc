// The stage lists of the contests: the current stages of one family with whether the user
// may join each, or the past ones that ended in one year. The user's own city comes first.
// Reads the user database; writes nothing. IO thread, one call per render.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/pages/contest_rules.h"

namespace zavenko {

class ZavRunner;

namespace contest {

// The page `template_path` for `query` ("belongType", and for past stages "filterYear", whose
// absence means the local year of `now`). `runner` may be null (no user). A database error
// answers the empty page.
std::string RenderStageList(const std::string& template_path, const std::string& query,
                            ZavRunner* runner, page_kit::ContestTables tables, int64_t now);

// Midnight of 1 January of `year`, local standard time, in seconds since 1970; false when
// the local-time conversion cannot represent it.
bool YearStart(int64_t year, int64_t* seconds);

}  // namespace contest
}  // namespace zavenko
