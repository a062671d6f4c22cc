// Addresses of a dubbing unit's media (dubbing_media.h).
#include "zavenko/pages/dubbing/dubbing_media.h"

#include "zavenko/pages/page_kit.h"
#include "zavenko/util/escape.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace dubbing {

std::string UnitMediaAddress(int32_t unit_type, int32_t unit_id, const std::string& name) {
  if (!IsPlainFileName(name)) return "";
  return page_kit::UnitFolderAbsoluteAddress(unit_type, unit_id) + PathSegmentsEncode(name);
}

std::string ActivityFolderPath(const std::string& app_dir, const std::string& file_id) {
  if (!IsPlainFileName(file_id)) return "";
  return JoinPath(JoinPath(JoinPath(app_dir, "unit_zip_dl"), "AcitivityRes"), file_id);
}

std::string ActivityMediaAddress(const std::string& file_id, const std::string& name) {
  if (!IsPlainFileName(file_id) || !IsPlainFileName(name)) return "";
  return "vidavo://webapps/unit_zip_dl/AcitivityRes/" + PathSegmentsEncode(file_id) + "/" +
         PathSegmentsEncode(name);
}

}  // namespace dubbing
}  // namespace zavenko
