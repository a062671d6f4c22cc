// A file made afresh for a download's body: created by this open, for writing, or not at
// all, so that a file or link already at its path is never written through or cut short.
// Lives on the thread that made it; the file is closed when the object goes.
#pragma once

#include <cstdio>
#include <string>

#include "platform/unique_file.h"

namespace zavenko {

class ExclusiveFile {
 public:
  // Creates `path` with mode 0644 (less the umask). get() is null when anything, a link
  // included, is already there, or when the file cannot be made.
  explicit ExclusiveFile(const std::string& path);
  ExclusiveFile(const ExclusiveFile&) = delete;
  ExclusiveFile& operator=(const ExclusiveFile&) = delete;

  FILE* get() const { return file_.get(); }
  // Flushes and closes the file, when `durable` writing it through to the disk first; false
  // when any step failed or no file was made. A full disk may show only here.
  bool Close(bool durable);

 private:
  platform::UniqueFile file_;
};

}  // namespace zavenko
