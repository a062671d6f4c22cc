// The module rights of the oral-practice pages: which module of the signed-in user's module
// list opens each part and the mock exams, and the one rule of a grant. IO thread (the
// controllers'); reads only.
#pragma once

#include <cstdint>
#include <string>

namespace zavenko {

class ZavRunner;

namespace oral {

// Unit types of the part catalogue.
constexpr int32_t kPartAUnitType = 4;
constexpr int32_t kPartBUnitType = 5;
constexpr int32_t kPartCUnitType = 6;

// "M_04", "M_05" and "M_06" for the part unit types 4, 5 and 6; null for any other.
const char* ModuleOfPart(int32_t unit_type);
// The module of the mock exams.
extern const char kMockExamModule[];  // "M_07"

// A module is granted when the user's list gives it a mask above 0; no runner (no
// application) grants nothing.
bool IsGranted(ZavRunner* runner, const char* module_id);

// The catalogue filter of one part's units that are not deleted: "unitType == <type> AND
// isDel <> 1" (a NULL mark is not "not 1" and so counts as deleted).
std::string PartUnitFilter(int32_t unit_type);

}  // namespace oral
}  // namespace zavenko
