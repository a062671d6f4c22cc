// The opening and look-ups the on-demand shims share; they run inside a shim's call_once.
#include "platform/library_on_demand/library_on_demand.h"

#include <cstdio>

namespace platform {

void* OpenLibraryOnDemand(const char* soname, int flags) {
  void* library = dlopen(soname, flags);
  if (!library) std::fprintf(stderr, "%s cannot be opened: %s\n", soname, dlerror());
  return library;
}

bool FindFunction(void* library, const char* soname, const char* name, void** out) {
  dlerror();
  *out = dlsym(library, name);
  if (*out) return true;
  std::fprintf(stderr, "%s lacks %s, which the program uses\n", soname, name);
  return false;
}

}  // namespace platform
