// Sole owner of a directory stream (opendir, fdopendir): closedir runs when the owner goes,
// on every path. fdopendir hands its descriptor to the stream, so closedir closes that too.
#pragma once

#include <dirent.h>

#include <memory>

namespace platform {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

}  // namespace platform
