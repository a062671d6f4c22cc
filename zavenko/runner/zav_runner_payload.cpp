// Payload files: a large text that a page sends with "JsExt.SaveAudio" is parked in the
// temporary folder, and only its UUID travels in the process message; the browser side reads
// it back by that UUID and nothing else.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/exclusive_open.h"
#include "platform/unique_fd.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_uuid.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

std::string ZavRunner::SavePayloadToTempFile(const std::u16string& payload) {
  const std::string uuid = NewUuidText();

  const std::string folder = JoinPath(GetAppDir(), kTempFolder);
  mkdir(folder.c_str(), 0755);  // a renderer may come first; an existing folder is fine
  const std::string path = JoinPath(folder, uuid + ".data");
  const std::string bytes = WideToAnsi(payload);

  // A new file only: a payload never lands in a file that something else made.
  platform::UniqueFd fd = platform::CreateExclusive(path, 0600);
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

namespace zavenko {
namespace {

// A payload larger than this is no page's text: it is refused rather than read into memory.
constexpr off_t kMaxPayloadBytes = 64 << 20;

}  // namespace

std::u16string ZavRunner::LoadPayloadFromTempFile(const std::string& uuid) {
  if (!IsUuidText(uuid)) return std::u16string();
  const std::string path = JoinPath(JoinPath(GetAppDir(), kTempFolder), uuid + ".data");
  // Only a regular file of our own making: never through a link, never a FIFO that blocks.
  platform::UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return std::u16string();
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxPayloadBytes)
    return std::u16string();
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::u16string();
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > static_cast<size_t>(kMaxPayloadBytes)) return std::u16string();
  }
  return AnsiToWide(bytes);
}

}  // namespace zavenko
