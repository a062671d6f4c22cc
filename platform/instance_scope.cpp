/*
 * Copies an environment variable into a string, so callers never meet null.
 */
#include "platform/instance_scope.h"

#include <cstdlib>

namespace platform {

std::string InstanceScope() {
  const char* scope = std::getenv("ZAVENKO_INSTANCE_SCOPE");
  return scope ? scope : "";
}

}  // namespace platform
