// Module rights of the oral-practice pages (oral_modules.h).
#include "zavenko/pages/oral/oral_modules.h"

#include <string>

#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace oral {

const char kMockExamModule[] = "M_07";

const char* ModuleOfPart(int32_t unit_type) {
  switch (unit_type) {
    case kPartAUnitType:
      return "M_04";
    case kPartBUnitType:
      return "M_05";
    case kPartCUnitType:
      return "M_06";
    default:
      return nullptr;
  }
}

bool IsGranted(ZavRunner* runner, const char* module_id) {
  return runner && module_id && runner->GetUserModuleMaskByMId(module_id) > 0;
}

std::string PartUnitFilter(int32_t unit_type) {
  return "unitType == " + std::to_string(unit_type) + " AND isDel <> 1";
}

}  // namespace oral
}  // namespace zavenko
