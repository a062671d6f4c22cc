#include "zavenko/net/exclusive_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/exclusive_open.h"
#include "platform/unique_fd.h"

namespace zavenko {

ExclusiveFile::ExclusiveFile(const std::string& path) {
  platform::UniqueFd fd = platform::CreateExclusive(path, 0644);
  if (!fd.valid()) return;
  file_.reset(::fdopen(fd.get(), "wb"));
  if (file_) fd.release();  // the stream closes it now
}

bool ExclusiveFile::Close(bool durable) {
  if (!file_) return false;
  const bool flushed =
      std::fflush(file_.get()) == 0 && (!durable || ::fsync(::fileno(file_.get())) == 0);
  const bool closed = std::fclose(file_.release()) == 0;
  return flushed && closed;
}

}  // namespace zavenko
