// The units of a task's stored "unitList" text. Each distinct text is parsed once and its
// units kept: the four homework lists and the detail pages read the same tasks' lists on
// every render, and a history holds hundreds of them. Any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "zavenko/pages/homework/homework_tasks.h"

namespace zavenko {
namespace homework {

// The parsed units of `stored`, the column's text as the database holds it (repaired as
// UTF-8 before it is parsed); a name or content that is empty shows as kUnnamed. Null when
// the text is empty, no JSON or no array.
std::shared_ptr<const StoredUnitList> ReadUnitList(std::string_view stored);

}  // namespace homework
}  // namespace zavenko
