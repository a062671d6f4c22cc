// The two errors of the template engine. Both name the top template being processed, also
// when the fault lies in one of its includes. Page handlers catch them at their boundary.
#pragma once

#include <stdexcept>
#include <string>

namespace zavenko {
namespace tmpl {

// A fault in the template text. `line` counts from 1; 0 when the place has no line.
class syntax_ex : public std::runtime_error {
 public:
  syntax_ex(const std::string& message, const std::string& file, int line,
            const std::string& detail)
      : std::runtime_error(message), file(file), line(line), detail(detail) {}

  std::string file;
  int line;
  std::string detail;
};

// A file that cannot be read, or includes past their bounds (depth, number, size).
class runtime_ex : public std::runtime_error {
 public:
  runtime_ex(const std::string& message, const std::string& file)
      : std::runtime_error(message), file(file) {}

  std::string file;
};

}  // namespace tmpl
}  // namespace zavenko
