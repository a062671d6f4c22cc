#include "zavenko/bridge/zav_login_info.h"

namespace zavenko {

const char kOssAccessKeyPlaceholder[] = "browser-only";

std::string OssInfoTextForRenderer(const std::string& access_id, const std::string& bucket_name,
                                   const std::string& work_dir) {
  std::string text = access_id + "@" + kOssAccessKeyPlaceholder + "@" + bucket_name;
  if (!work_dir.empty()) text += "@" + work_dir;
  return text;
}

}  // namespace zavenko
