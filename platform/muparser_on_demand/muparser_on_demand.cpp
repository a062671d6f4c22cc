// The muParser members the score formulas call, each opening the installed muParser (with its
// OpenMP) on its first use. They are C++ members, so each is defined here by its linker name
// with `this` as its first argument, and the one object muParser's headers reach directly, the
// vtable of mu::Parser that the inline destructor stores, is a copy of the library's. When the
// library cannot be opened no parser is made: its constructor throws std::runtime_error, which
// the formula's caller catches as it does muParser's own errors. Any thread.
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "platform/library_on_demand/library_on_demand.h"

// muParser's headers are not included: they declare these same names as members. Each member
// is listed as X(return type, name here, linker name, (parameters), (arguments)).
#define ZAV_MUPARSER_MEMBERS(X)                                                                   \
  X(void, ParserConstruct, "_ZN2mu6ParserC1Ev", (void* self), (self))                             \
  X(void, ParserBaseDestroy, "_ZN2mu10ParserBaseD2Ev", (void* self), (self))                      \
  X(void, DefineVar,                                                                              \
    "_ZN2mu10ParserBase9DefineVarERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEPd",      \
    (void* self, const void* name, double* var), (self, name, var))                               \
  X(void, AddCallback,                                                                            \
    "_ZN2mu10ParserBase11AddCallbackERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERKNS_" \
    "14ParserCallbackERSt3mapIS6_S9_St4lessIS6_ESaISt4pairIS7_S9_EEEPKc",                         \
    (void* self, const void* name, const void* callback, void* storage, const char* chars),       \
    (self, name, callback, storage, chars))                                                       \
  X(void, SetExpr,                                                                                \
    "_ZN2mu10ParserBase7SetExprERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",          \
    (void* self, const void* text), (self, text))                                                 \
  X(double, Eval, "_ZNK2mu10ParserBase4EvalEv", (const void* self), (self))                       \
  X(int, GetNumResults, "_ZNK2mu10ParserBase13GetNumResultsEv", (const void* self), (self))       \
  X(const char*, ValidNameChars, "_ZNK2mu10ParserBase14ValidNameCharsEv", (const void* self),     \
    (self))                                                                                       \
  X(void, CallbackConstruct1, "_ZN2mu14ParserCallbackC1EPFddEb",                                  \
    (void* self, double (*fun)(double), bool optimise), (self, fun, optimise))                    \
  X(void, CallbackConstruct3, "_ZN2mu14ParserCallbackC1EPFddddEb",                                \
    (void* self, double (*fun)(double, double, double), bool optimise), (self, fun, optimise))    \
  X(void, CallbackDestroy, "_ZN2mu14ParserCallbackD1Ev", (void* self), (self))

#define ZAV_MUPARSER_DECLARE(type, name, symbol, params, args) type name params __asm__(symbol);
#define ZAV_MUPARSER_MEMBER(type, name, symbol, params, args) type(*name) params = nullptr;
#define ZAV_MUPARSER_FIND(type, name, symbol, params, args) \
  found = found && platform::FindFunction(library, kLibrary, symbol, &table.name);
// Only an object that was made reaches a destructor or a member, so Mu() throws only in a
// constructor.
#define ZAV_MUPARSER_DEFINE(type, name, symbol, params, args) \
  type name params { return Mu().name args; }

#define ZAV_MUPARSER_VTABLE "_ZTVN2mu6ParserE"

namespace zav_muparser {

ZAV_MUPARSER_MEMBERS(ZAV_MUPARSER_DECLARE)

// offset to top, type information, then mu::Parser's seven virtual members.
constexpr size_t kVtableSlots = 9;
extern void* parser_vtable[kVtableSlots] __asm__(ZAV_MUPARSER_VTABLE);
void* parser_vtable[kVtableSlots] = {};

}  // namespace zav_muparser

namespace {

using zav_muparser::parser_vtable;

constexpr char kLibrary[] = "libmuparser.so.2";

struct Table {
  ZAV_MUPARSER_MEMBERS(ZAV_MUPARSER_MEMBER)
};

Table g_table;
bool g_loaded = false;

// The library's vtable of mu::Parser, copied whole, or false when it is not the size this
// program was built against.
bool CopyVtable(void* library) {
  dlerror();
  void* vtable = dlsym(library, ZAV_MUPARSER_VTABLE);
  Dl_info info;
  void* entry = nullptr;
  if (!vtable || !dladdr1(vtable, &info, &entry, RTLD_DL_SYMENT) || !entry ||
      static_cast<const ElfW(Sym)*>(entry)->st_size != sizeof(parser_vtable)) {
    std::fprintf(stderr, "%s has no mu::Parser of the expected shape\n", kLibrary);
    return false;
  }
  std::memcpy(parser_vtable, vtable, sizeof(parser_vtable));
  return true;
}

void Load() {
  void* library = platform::OpenLibraryOnDemand(kLibrary);
  if (!library) return;
  Table table;
  bool found = true;
  ZAV_MUPARSER_MEMBERS(ZAV_MUPARSER_FIND)
  if (!found || !CopyVtable(library)) return;  // the library stays open: it ran nothing of ours
  g_table = table;
  g_loaded = true;
}

// The table, once the library is open; otherwise throws, before any object is made.
const Table& Mu() {
  static std::once_flag once;
  std::call_once(once, Load);
  if (!g_loaded) throw std::runtime_error("muParser cannot be opened");
  return g_table;
}

}  // namespace

namespace zav_muparser {

ZAV_MUPARSER_MEMBERS(ZAV_MUPARSER_DEFINE)

}  // namespace zav_muparser
