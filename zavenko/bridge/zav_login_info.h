// The object-storage part ("ossInfoStr") of the "Process.LoginInfo" message that the browser
// sends to every renderer. The access key never leaves the browser process, which does the
// uploads: a fixed placeholder stands in its place so the renderer's reading of the parts
// (id, key, bucket, work folder) stays the same.
#pragma once

#include <string>

namespace zavenko {

extern const char kOssAccessKeyPlaceholder[];

// accessId "@" placeholder "@" bucketName, and "@" workDir when there is one.
std::string OssInfoTextForRenderer(const std::string& access_id, const std::string& bucket_name,
                                   const std::string& work_dir);

}  // namespace zavenko
