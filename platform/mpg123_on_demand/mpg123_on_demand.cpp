// The libmpg123 functions that the learning records' MP3 decoder and the dubbing pages' playing
// time call, each opening the installed libmpg123 on its first use. When it cannot be opened no
// decoder is made (mpg123_new answers nullptr with MPG123_ERR), and every other call answers
// MPG123_ERR. Any thread.
#include <mpg123.h>

#include <mutex>

#include "platform/library_on_demand/library_on_demand.h"

namespace {

constexpr char kLibrary[] = "libmpg123.so.0";

// mpg123_new is written out below: it reports its error through its argument.
#define ZAV_MPG123_FUNCTIONS(X)                                                            \
  X(int, mpg123_init, (), (), MPG123_ERR)                                                  \
  X(void, mpg123_delete, (mpg123_handle * mh), (mh), (void)0)                              \
  X(int, mpg123_param2, (mpg123_handle * mh, int type, long value, double fvalue),         \
    (mh, type, value, fvalue), MPG123_ERR)                                                 \
  X(int, mpg123_open, (mpg123_handle * mh, const char* path), (mh, path), MPG123_ERR)      \
  X(int, mpg123_open_fd, (mpg123_handle * mh, int fd), (mh, fd), MPG123_ERR)               \
  X(off_t, mpg123_length, (mpg123_handle * mh), (mh), MPG123_ERR)                          \
  X(int, mpg123_close, (mpg123_handle * mh), (mh), MPG123_ERR)                             \
  X(int, mpg123_getformat, (mpg123_handle * mh, long* rate, int* channels, int* encoding), \
    (mh, rate, channels, encoding), MPG123_ERR)                                            \
  X(int, mpg123_format_none, (mpg123_handle * mh), (mh), MPG123_ERR)                       \
  X(int, mpg123_format, (mpg123_handle * mh, long rate, int channels, int encodings),      \
    (mh, rate, channels, encodings), MPG123_ERR)                                           \
  X(size_t, mpg123_outblock, (mpg123_handle * mh), (mh), 0)                                \
  X(int, mpg123_read, (mpg123_handle * mh, void* out, size_t size, size_t* done),          \
    (mh, out, size, done), MPG123_ERR)

struct Table {
  ZAV_MPG123_FUNCTIONS(ZAV_ON_DEMAND_MEMBER)
  mpg123_handle* (*mpg123_new)(const char*, int*) = nullptr;
};

Table g_table;
void* g_library = nullptr;

bool Ready() {
  static std::once_flag once;
  return platform::OpenTableOnce(
             once, g_library, kLibrary, g_table, [](void* library, Table& table) {
               bool found = true;
               ZAV_MPG123_FUNCTIONS(ZAV_ON_DEMAND_FIND)
               found = found &&
                       platform::FindFunction(library, kLibrary, "mpg123_new", &table.mpg123_new);
               return found;
             }) != nullptr;
}

}  // namespace

extern "C" {

ZAV_MPG123_FUNCTIONS(ZAV_ON_DEMAND_DEFINE)

mpg123_handle* mpg123_new(const char* decoder, int* error) {
  if (Ready()) return g_table.mpg123_new(decoder, error);
  if (error) *error = MPG123_ERR;
  return nullptr;
}

}  // extern "C"
