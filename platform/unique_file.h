// Sole owner of a C stream (fopen, fdopen): fclose runs when the owner goes, on every path.
// A writer that must see a failing close (a full disk may show only there) closes it itself:
// std::fclose(file.release()).
#pragma once

#include <cstdio>
#include <memory>

namespace platform {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace platform
