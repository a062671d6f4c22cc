#include "zavenko/runner/zav_uuid.h"

#include <uuid/uuid.h>

namespace zavenko {

std::string NewUuidText() {
  uuid_t id;
  uuid_generate_random(id);
  char text[37];
  uuid_unparse_lower(id, text);
  return text;
}

}  // namespace zavenko
