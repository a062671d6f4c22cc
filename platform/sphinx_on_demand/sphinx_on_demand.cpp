// The PocketSphinx and SphinxBase functions the speech engine calls, each opening the installed
// PocketSphinx on its first use; SphinxBase (with LAPACK and BLAS) comes with it, and its
// functions are found through PocketSphinx's handle. When it cannot be opened no
// configuration, decoder, front end or grammar is made, as when the library refuses one, and
// every other call answers its failure value. Any thread.
#include <pocketsphinx.h>
#include <sphinxbase/cmd_ln.h>
#include <sphinxbase/err.h>
#include <sphinxbase/fe.h>
#include <sphinxbase/fsg_model.h>
#include <sphinxbase/logmath.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/library_on_demand/library_on_demand.h"

namespace {

// Puts functions under the library's own names into the program, so that callers written against
// the PocketSphinx headers need no change. One list, ZAV_SPHINX_FUNCTIONS, gives each function's
// result type, name, parameters, arguments and failure value, and is expanded three times: for the
// pointers in Table, for the lookups in Ready() and for the definitions the program calls. Ready()
// fills the shared g_table once, and a pointer in it may be used only after Ready() has returned
// true. A function with a fixed parameter list needs just a new entry in the list; the variadic
// cmd_ln_init has its own pointer, lookup and definition.
constexpr char kLibrary[] = "libpocketsphinx.so.3";

// cmd_ln_init is written out below: its arguments are a list of texts.
#define ZAV_SPHINX_FUNCTIONS(X)                                                                    \
  X(const arg_t*, ps_args, (), (), nullptr)                                                        \
  X(ps_decoder_t*, ps_init, (cmd_ln_t * config), (config), nullptr)                                \
  X(int, ps_free, (ps_decoder_t * ps), (ps), 0)                                                    \
  X(int, ps_add_word, (ps_decoder_t * ps, const char* word, const char* phones, int update),       \
    (ps, word, phones, update), -1)                                                                \
  X(int, ps_set_allphone_file, (ps_decoder_t * ps, const char* name, const char* path),            \
    (ps, name, path), -1)                                                                          \
  X(int, ps_set_fsg, (ps_decoder_t * ps, const char* name, fsg_model_t* fsg), (ps, name, fsg), -1) \
  X(int, ps_set_search, (ps_decoder_t * ps, const char* name), (ps, name), -1)                     \
  X(logmath_t*, ps_get_logmath, (ps_decoder_t * ps), (ps), nullptr)                                \
  X(int, ps_start_stream, (ps_decoder_t * ps), (ps), -1)                                           \
  X(int, ps_start_utt, (ps_decoder_t * ps), (ps), -1)                                              \
  X(int, ps_process_cep,                                                                           \
    (ps_decoder_t * ps, mfcc_t * *data, int n_frames, int no_search, int full_utt),                \
    (ps, data, n_frames, no_search, full_utt), -1)                                                 \
  X(int, ps_end_utt, (ps_decoder_t * ps), (ps), -1)                                                \
  X(int, ps_get_n_frames, (ps_decoder_t * ps), (ps), 0)                                            \
  X(const char*, ps_get_hyp, (ps_decoder_t * ps, int32 * best), (ps, best), nullptr)               \
  X(ps_seg_t*, ps_seg_iter, (ps_decoder_t * ps), (ps), nullptr)                                    \
  X(ps_seg_t*, ps_seg_next, (ps_seg_t * seg), (seg), nullptr)                                      \
  X(const char*, ps_seg_word, (ps_seg_t * seg), (seg), nullptr)                                    \
  X(void, ps_seg_frames, (ps_seg_t * seg, int* sf, int* ef), (seg, sf, ef), (void)0)               \
  X(int32, ps_seg_prob, (ps_seg_t * seg, int32 * ascr, int32 * lscr, int32 * lback),               \
    (seg, ascr, lscr, lback), 0)                                                                   \
  X(cmd_ln_t*, cmd_ln_retain, (cmd_ln_t * config), (config), nullptr)                              \
  X(int, cmd_ln_free_r, (cmd_ln_t * config), (config), 0)                                          \
  X(long, cmd_ln_int_r, (cmd_ln_t * config, const char* name), (config, name), 0)                  \
  X(double, cmd_ln_float_r, (cmd_ln_t * config, const char* name), (config, name), 0)              \
  X(void, cmd_ln_set_int_r, (cmd_ln_t * config, const char* name, long v), (config, name, v),      \
    (void)0)                                                                                       \
  X(void, cmd_ln_set_float_r, (cmd_ln_t * config, const char* name, double v), (config, name, v),  \
    (void)0)                                                                                       \
  X(void, err_set_logfp, (FILE * stream), (stream), (void)0)                                       \
  X(fe_t*, fe_init_auto_r, (cmd_ln_t * config), (config), nullptr)                                 \
  X(int, fe_free, (fe_t * fe), (fe), 0)                                                            \
  X(int, fe_get_output_size, (fe_t * fe), (fe), 0)                                                 \
  X(void, fe_start_stream, (fe_t * fe), (fe), (void)0)                                             \
  X(int, fe_start_utt, (fe_t * fe), (fe), -1)                                                      \
  X(int, fe_process_frames,                                                                        \
    (fe_t * fe, const int16** speech, size_t* samples, mfcc_t** cep, int32* frames, int32* index), \
    (fe, speech, samples, cep, frames, index), -1)                                                 \
  X(int, fe_end_utt, (fe_t * fe, mfcc_t * cep, int32 * frames), (fe, cep, frames), -1)             \
  X(fsg_model_t*, fsg_model_init, (const char* name, logmath_t* lmath, float32 lw, int32 n_state), \
    (name, lmath, lw, n_state), nullptr)                                                           \
  X(int, fsg_model_free, (fsg_model_t * fsg), (fsg), 0)                                            \
  X(int, fsg_model_word_add, (fsg_model_t * fsg, const char* word), (fsg, word), -1)               \
  X(void, fsg_model_trans_add, (fsg_model_t * fsg, int32 from, int32 to, int32 logp, int32 wid),   \
    (fsg, from, to, logp, wid), (void)0)                                                           \
  X(int32, fsg_model_null_trans_add, (fsg_model_t * fsg, int32 from, int32 to, int32 logp),        \
    (fsg, from, to, logp), -1)                                                                     \
  X(int, fsg_model_add_silence, (fsg_model_t * fsg, const char* word, int state, float32 prob),    \
    (fsg, word, state, prob), -1)                                                                  \
  X(float64, logmath_get_base, (logmath_t * lmath), (lmath), 0)                                    \
  X(int, logmath_log, (logmath_t * lmath, float64 p), (lmath, p), 0)

// One pointer for each entry of the list, plus cmd_ln_init. That last type keeps its "..." because
// calling a variadic function through a pointer of a fixed-argument type is undefined behaviour.
struct Table {
  ZAV_SPHINX_FUNCTIONS(ZAV_ON_DEMAND_MEMBER)
  cmd_ln_t* (*cmd_ln_init)(cmd_ln_t*, const arg_t*, int32, ...) = nullptr;
};

// Shared by all threads without a lock of its own: it is filled under the once flag in Ready(),
// and cmd_ln_init below reads it only after that.
Table g_table;
void* g_library = nullptr;

// True when OpenTableOnce yields a non-null result. The flag is a function static, so all callers
// in the process share a single one, whichever function they call first.
bool Ready() {
  static std::once_flag once;
  return platform::OpenTableOnce(
             once, g_library, kLibrary, g_table, [](void* library, Table& table) {
               // Starts true and is and-ed with each result, so one missing function makes the
               // whole answer false. The short circuit also means cmd_ln_init is not looked up
               // once an earlier name has failed.
               bool found = true;
               ZAV_SPHINX_FUNCTIONS(ZAV_ON_DEMAND_FIND)
               found = found &&
                       platform::FindFunction(library, kLibrary, "cmd_ln_init", &table.cmd_ln_init);
               return found;
             }) != nullptr;
}

// The most texts one cmd_ln_init takes here, names and values together; the program's longest
// configuration has 34.
constexpr size_t kMaxTexts = 96;

// Hands the texts on as the variable arguments they came as. The texts after the list's end are
// all null: the library reads up to the first null name and never beyond.
template <size_t... I>
cmd_ln_t* InitWith(cmd_ln_t* config, const arg_t* defn, int32 strict, const char* const* texts,
                   std::index_sequence<I...>) {
  // A va_list cannot be passed to a function that takes "...", so the array is spread into
  // separate arguments: texts[0], texts[1] and so on to texts[96]. A list of one name and one
  // value thus arrives as those two texts followed by 95 nulls. The sequence must not be longer
  // than the array, or the expansion reads past its end.
  return g_table.cmd_ln_init(config, defn, strict, texts[I]...);
}

}  // namespace

extern "C" {

// Expanded inside extern "C" so that the definitions match the linkage the library's headers
// declare; with C++ linkage they would not be the functions the callers refer to.
ZAV_SPHINX_FUNCTIONS(ZAV_ON_DEMAND_DEFINE)

cmd_ln_t* cmd_ln_init(cmd_ln_t* config, const arg_t* defn, int32 strict, ...) {
  // Checked before va_start, so this return owes no va_end.
  if (!Ready()) return nullptr;
  // One slot more than kMaxTexts, so that a full list still has room for its closing null.
  const char* texts[kMaxTexts + 1] = {};
  va_list ap;
  va_start(ap, strict);
  size_t n = 0;
  bool ended = false;
  // The bound is inclusive to read the closing null of a full list: after 96 texts n is 96, and
  // the null lands in texts[96]. With 97 texts that slot holds a text, n becomes 97 and the loop
  // stops with ended still false. The first null ends the list wherever it stands. Callers must
  // end it with a null of pointer type, since a bare 0 would be passed as an int.
  while (n <= kMaxTexts) {
    texts[n] = va_arg(ap, const char*);
    if (!texts[n]) {
      ended = true;
      break;
    }
    ++n;
  }
  va_end(ap);
  // A list that is too long is refused whole: cut short, it would lose settings and reach the
  // library without a closing null.
  if (!ended) {
    std::fprintf(stderr, "cmd_ln_init: more than %zu arguments\n", kMaxTexts);
    return nullptr;
  }
  return InitWith(config, defn, strict, texts, std::make_index_sequence<kMaxTexts + 1>());
}

}  // extern "C"
