// What the shims share that open an installed library on the program's first call into it
// instead of at start: the opening, the look-up of its functions, and the macros that turn one
// list of a library's functions into its table, its look-ups and its definitions. A shim holds
// one table, filled once under std::call_once by whichever thread calls first. Any thread.
#pragma once

#include <dlfcn.h>

#include <mutex>

namespace platform {

// Opens the library of that name (its soname), or says on standard error why it cannot and
// answers nullptr.
void* OpenLibraryOnDemand(const char* soname, int flags = RTLD_NOW | RTLD_LOCAL);

// Finds one function of an opened library (or of the libraries it needs), or says on standard
// error which the library lacks.
bool FindFunction(void* library, const char* soname, const char* name, void** out);

template <typename F>
bool FindFunction(void* library, const char* soname, const char* name, F* out) {
  void* found = nullptr;
  if (!FindFunction(library, soname, name, &found)) return false;
  *out = reinterpret_cast<F>(found);
  return true;
}

// The library `soname` opened once, by whichever thread calls first, with `table` filled by
// `find(library, table)`, which answers whether the library has every function; nullptr while
// it cannot be opened or lacks one (it then stays open: it has run nothing of ours). `once` and
// `library` belong to the shim.
template <typename Table, typename Find>
void* OpenTableOnce(std::once_flag& once, void*& library, const char* soname, Table& table,
                    Find find) {
  std::call_once(once, [&] {
    void* opened = OpenLibraryOnDemand(soname);
    if (!opened) return;
    Table found;
    if (!find(opened, found)) return;
    table = found;
    library = opened;
  });
  return library;
}

}  // namespace platform

// A shim lists its library's functions as X(return type, name, (parameters), (arguments),
// value when the library is missing); the three macros below are its X. The table's member
// bears the function's own name: `table.sf_open`.
#define ZAV_ON_DEMAND_MEMBER(type, name, params, args, failed) type(*name) params = nullptr;
// Inside a look-up that has `library`, `kLibrary`, `table` and a bool `found`; the look-ups stop
// at the first function missing, which the log names.
#define ZAV_ON_DEMAND_FIND(type, name, params, args, failed) \
  found = found && ::platform::FindFunction(library, kLibrary, #name, &table.name);
// The definition the program links in place of the library's, given a `Ready()` that opens the
// library once and a filled table `g_table`; `(void)0` is the value of a function without one.
#define ZAV_ON_DEMAND_DEFINE(type, name, params, args, failed) \
  type name params { return Ready() ? g_table.name args : failed; }
