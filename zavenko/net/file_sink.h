// Where a transfer's body goes: libcurl's write callback puts it into a file, up to a byte
// cap. libcurl hands over decoded bytes, so a small gzip body that inflates past the cap is
// stopped as it inflates. A sink lives on its transfer's thread; the file is the caller's.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <cstdio>

namespace zavenko {

struct FileSink {
  FILE* file = nullptr;  // null: the file could not be made, so the first byte fails
  int64_t limit = 0;
  int64_t written = 0;
  bool too_large = false;  // a body went past `limit`
  // Empties the file for the next hop: a redirect's own body is not the one wanted.
  bool Restart();
};

// Makes `curl` write its body into `sink`: a failed write or a body past the cap stops the
// transfer with libcurl's write error, and an announced length past the cap is refused
// before any byte is read.
void AttachFileSink(CURL* curl, FileSink* sink);

}  // namespace zavenko
