// "Process.LoginInfo": the signed-in user as the browser tells every renderer, one JSON
// text. The object-storage access key never leaves the browser process, which does the
// uploads: a fixed placeholder stands in its place in "ossInfoStr" so the renderer's reading
// of the parts (id, key, bucket, work folder) stays the same.
//
// The text is written by RapidJSON's writer, so quotes, backslashes and control characters
// in the user's texts survive as they are.
#pragma once

#include <cstdint>
#include <string>

#include "engine/browser.h"

namespace zavenko {

extern const char kOssAccessKeyPlaceholder[];
extern const char kLoginInfoName[];  // "Process.LoginInfo"

// accessId "@" placeholder "@" bucketName, and "@" workDir when there is one.
std::string OssInfoTextForRenderer(const std::string& access_id, const std::string& bucket_name,
                                   const std::string& work_dir);

struct LoginInfoFields {
  int32_t user_id = -1;
  uint64_t session_key = 0;
  std::string grade_name;  // UTF-8, as every text below
  std::string user_name;
  std::string area;
  std::string city_id;
  std::string module_list;  // "moduleId@mask" entries joined by ","
  int32_t order_type = 0;
  std::string user_msg;
  std::string oss_info;  // OssInfoTextForRenderer, or ""
};

// {"userId", "sessionKey", "gradeName", "userName", "userArea", "userCityId", "mm",
//  "orderType", "userMsg", "ossInfoStr"} in this order.
std::string LoginInfoJson(const LoginInfoFields& fields);

// Sends "Process.LoginInfo" with `json` to the renderer of `requesting` first (when given),
// then to every renderer, and keeps it for every web process started later. Any thread.
void PublishLoginInfo(const engine::RefPtr<engine::Browser>& requesting, const std::string& json);

}  // namespace zavenko
