// Payload files: a large text that a page sends with "JsExt.SaveAudio" is parked in the
// temporary folder, and only its UUID travels in the process message.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/unique_fd.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_uuid.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

std::string ZavRunner::SavePayloadToTempFile(const std::u16string& payload) {
  const std::string uuid = NewUuidText();

  const std::string folder = JoinPath(GetAppDir(), "temp");
  mkdir(folder.c_str(), 0755);  // a renderer may come first; an existing folder is fine
  const std::string path = JoinPath(folder, uuid + ".data");
  const std::string bytes = WideToAnsi(payload);

  // A new file only: a payload never lands in a file that something else made.
  platform::UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd.valid()) return std::string();
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    ssize_t n = write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (!fd.Close()) ok = false;
  // A half-written payload would be read back as a different text: it is removed, and the
  // caller sends nothing.
  if (!ok) {
    unlink(path.c_str());
    return std::string();
  }
  return uuid;
}

}  // namespace zavenko
