// The escapes a VAR tag can ask for (ESCAPE=HTML/XML, JS/JAVASCRIPT, URL). Each character
// of the value is written once, so text an escape inserts is never escaped again.
#pragma once

#include <string>
#include <string_view>

#include "zavenko/tmpl/template_tag.h"

namespace zavenko {
namespace tmpl {

// Appends `text`, escaped by `mode`, to `out`.
void AppendEscaped(std::string& out, std::string_view text, EscapeMode mode);

inline std::string Escape(std::string_view text, EscapeMode mode) {
  std::string out;
  AppendEscaped(out, text, mode);
  return out;
}

}  // namespace tmpl
}  // namespace zavenko
