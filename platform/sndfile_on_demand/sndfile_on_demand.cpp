// The libsndfile functions the program calls, each opening the installed libsndfile (with its
// FLAC, Vorbis, Opus and MPEG codecs) on its first use. When it cannot be opened no file opens,
// as for a file libsndfile cannot read, and the calls on a file do nothing. Any thread.
#include <sndfile.h>
#include <unistd.h>

#include <mutex>

#include "platform/library_on_demand/library_on_demand.h"

namespace {

constexpr char kLibrary[] = "libsndfile.so.1";

// sf_open_fd is written out below: it closes a descriptor it was given to close.
#define ZAV_SNDFILE_FUNCTIONS(X)                                                                 \
  X(SNDFILE*, sf_open, (const char* path, int mode, SF_INFO* info), (path, mode, info), nullptr) \
  X(int, sf_close, (SNDFILE * file), (file), 0)                                                  \
  X(sf_count_t, sf_readf_short, (SNDFILE * file, short* out, sf_count_t frames),                 \
    (file, out, frames), 0)                                                                      \
  X(sf_count_t, sf_readf_float, (SNDFILE * file, float* out, sf_count_t frames),                 \
    (file, out, frames), 0)                                                                      \
  X(sf_count_t, sf_writef_short, (SNDFILE * file, const short* in, sf_count_t frames),           \
    (file, in, frames), 0)                                                                       \
  X(sf_count_t, sf_write_short, (SNDFILE * file, const short* in, sf_count_t items),             \
    (file, in, items), 0)                                                                        \
  X(void, sf_write_sync, (SNDFILE * file), (file), (void)0)

struct Table {
  ZAV_SNDFILE_FUNCTIONS(ZAV_ON_DEMAND_MEMBER)
  SNDFILE* (*sf_open_fd)(int, int, SF_INFO*, int) = nullptr;
};

Table g_table;
void* g_library = nullptr;

bool Ready() {
  static std::once_flag once;
  return platform::OpenTableOnce(
             once, g_library, kLibrary, g_table, [](void* library, Table& table) {
               bool found = true;
               ZAV_SNDFILE_FUNCTIONS(ZAV_ON_DEMAND_FIND)
               found = found &&
                       platform::FindFunction(library, kLibrary, "sf_open_fd", &table.sf_open_fd);
               return found;
             }) != nullptr;
}

}  // namespace

extern "C" {

ZAV_SNDFILE_FUNCTIONS(ZAV_ON_DEMAND_DEFINE)

SNDFILE* sf_open_fd(int fd, int mode, SF_INFO* info, int close_desc) {
  if (Ready()) return g_table.sf_open_fd(fd, mode, info, close_desc);
  if (close_desc) close(fd);  // as libsndfile does with a descriptor it could not read
  return nullptr;
}

}  // extern "C"
