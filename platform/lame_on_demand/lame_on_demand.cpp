// The LAME functions the MP3 encoder calls, each opening the installed LAME on its first use.
// When it cannot be opened no encoder is made (lame_init answers nullptr, as when LAME has no
// memory for one), and the calls on an encoder answer their failure values. Any thread.
#include <lame/lame.h>

#include <mutex>

#include "platform/library_on_demand/library_on_demand.h"

namespace {

// The name carries LAME's binary interface number, 0, so the loader looks for a library of that
// interface and not for the unnumbered name used when linking.
constexpr char kLibrary[] = "libmp3lame.so.0";

// Shortens the entries that take one value and answer an int: ZAV_LAME_SETTER(X, lame_set_brate,
// int) becomes X(int, lame_set_brate, (lame_t gf, int v), (gf, v), -1).
#define ZAV_LAME_SETTER(X, name, type) X(int, name, (lame_t gf, type v), (gf, v), -1)
// These functions return nothing, so (void)0, an expression without effect, fills the place of the
// failure value.
#define ZAV_LAME_TAG_TEXT(X, name) X(void, name, (lame_t gf, const char* s), (gf, s), (void)0)

// The single list behind the table, the lookups and the definitions: each use passes another macro
// as X, so a new function needs one entry here. An entry holds the return type, the name, the
// parameters, the same parameters as call arguments in the same order, and the failure value. The
// parentheses keep a list with commas together as one macro argument. The size_t functions fail
// with 0, no bytes, because -1 would turn into a huge size. A line comment inside the list would
// swallow the entries after it, since the backslashes join the lines.
#define ZAV_LAME_FUNCTIONS(X)                                                                     \
  X(lame_t, lame_init, (), (), nullptr)                                                           \
  X(int, lame_close, (lame_t gf), (gf), -1)                                                       \
  X(int, lame_init_params, (lame_t gf), (gf), -1)                                                 \
  ZAV_LAME_SETTER(X, lame_set_num_channels, int)                                                  \
  ZAV_LAME_SETTER(X, lame_set_in_samplerate, int)                                                 \
  ZAV_LAME_SETTER(X, lame_set_out_samplerate, int)                                                \
  ZAV_LAME_SETTER(X, lame_set_mode, MPEG_mode)                                                    \
  ZAV_LAME_SETTER(X, lame_set_bWriteVbrTag, int)                                                  \
  ZAV_LAME_SETTER(X, lame_set_VBR, vbr_mode)                                                      \
  ZAV_LAME_SETTER(X, lame_set_VBR_mean_bitrate_kbps, int)                                         \
  ZAV_LAME_SETTER(X, lame_set_VBR_q, int)                                                         \
  ZAV_LAME_SETTER(X, lame_set_brate, int)                                                         \
  ZAV_LAME_SETTER(X, lame_set_quality, int)                                                       \
  X(void, lame_set_write_id3tag_automatic, (lame_t gf, int v), (gf, v), (void)0)                  \
  X(int, lame_get_out_samplerate, (const lame_global_flags* gf), (gf), -1)                        \
  X(void, id3tag_init, (lame_t gf), (gf), (void)0)                                                \
  X(void, id3tag_add_v2, (lame_t gf), (gf), (void)0)                                              \
  ZAV_LAME_TAG_TEXT(X, id3tag_set_title)                                                          \
  ZAV_LAME_TAG_TEXT(X, id3tag_set_artist)                                                         \
  ZAV_LAME_TAG_TEXT(X, id3tag_set_album)                                                          \
  ZAV_LAME_TAG_TEXT(X, id3tag_set_year)                                                           \
  ZAV_LAME_TAG_TEXT(X, id3tag_set_comment)                                                        \
  X(int, id3tag_set_track, (lame_t gf, const char* s), (gf, s), -1)                               \
  X(int, id3tag_set_genre, (lame_t gf, const char* s), (gf, s), -1)                               \
  X(int, id3tag_set_albumart, (lame_t gf, const char* image, size_t size), (gf, image, size), -1) \
  X(size_t, lame_get_id3v1_tag, (lame_t gf, unsigned char* out, size_t size), (gf, out, size), 0) \
  X(size_t, lame_get_id3v2_tag, (lame_t gf, unsigned char* out, size_t size), (gf, out, size), 0) \
  X(size_t, lame_get_lametag_frame,                                                               \
    (const lame_global_flags* gf, unsigned char* out, size_t size), (gf, out, size), 0)           \
  X(int, lame_encode_buffer,                                                                      \
    (lame_t gf, const short left[], const short right[], const int n, unsigned char* out,         \
     const int size),                                                                             \
    (gf, left, right, n, out, size), -1)                                                          \
  X(int, lame_encode_buffer_interleaved,                                                          \
    (lame_t gf, short pcm[], int n, unsigned char* out, int size), (gf, pcm, n, out, size), -1)   \
  X(int, lame_encode_flush, (lame_t gf, unsigned char* out, int size), (gf, out, size), -1)

// Built from the list, so its members cannot drift from the functions defined below.
struct Table {
  ZAV_LAME_FUNCTIONS(ZAV_ON_DEMAND_MEMBER)
};

// Static storage is zeroed before any code runs, so a call from another file's static initialiser
// finds no stray values here.
Table g_table;
void* g_library = nullptr;

// Every caller shares the one flag, a local static, and the returned pointer is reduced to a yes
// or no.
bool Ready() {
  static std::once_flag once;
  return platform::OpenTableOnce(once, g_library, kLibrary, g_table,
                                 [](void* library, Table& table) {
                                   bool found = true;
                                   // The macro's text lands inside this lambda and can use
                                   // library, table and found by name, so check ZAV_ON_DEMAND_FIND
                                   // before renaming one.
                                   ZAV_LAME_FUNCTIONS(ZAV_ON_DEMAND_FIND)
                                   return found;
                                 }) != nullptr;
}

}  // namespace

extern "C" {

// Defines the functions under LAME's own names with C linkage, so the encoder's ordinary calls
// link to these.
ZAV_LAME_FUNCTIONS(ZAV_ON_DEMAND_DEFINE)

}  // extern "C"
