#include "zavenko/net/file_sink.h"

#include <unistd.h>

namespace zavenko {
namespace {

// A short count stops the transfer. Nothing here throws, so nothing escapes into libcurl.
size_t WriteToFileSink(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<FileSink*>(user);
  const size_t bytes = size * count;
  if (!sink || !sink->file) return 0;
  if (static_cast<uint64_t>(bytes) > static_cast<uint64_t>(sink->limit - sink->written)) {
    sink->too_large = true;
    return 0;
  }
  const size_t put = std::fwrite(data, 1, bytes, sink->file);
  sink->written += static_cast<int64_t>(put);
  return put;
}

}  // namespace

bool FileSink::Restart() {
  written = 0;
  return file && std::fflush(file) == 0 && ::ftruncate(::fileno(file), 0) == 0 &&
         std::fseek(file, 0, SEEK_SET) == 0;
}

void AttachFileSink(CURL* curl, FileSink* sink) {
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToFileSink);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, sink);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink->limit));
}

}  // namespace zavenko
