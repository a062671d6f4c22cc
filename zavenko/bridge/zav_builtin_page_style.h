// The page guide's look for the pages the program builds in code (the load-error page when
// its template cannot be rendered, the notice of an ended web process) and for the
// load-error template shown under an address of its own. Such a page may show where the
// program's stylesheet cannot be read, so the custom properties it uses have one copy here,
// with the values of css/zav.css. Any thread.
#pragma once

#include <string>

namespace zavenko {

// "<style>:root{--primary:...;...}</style>": the properties the built-in pages use.
const std::string& BuiltInPageProperties();

// The stylesheet link of the load-error templates, by which they take the page guide when the
// page server shows them under the program's own address.
std::string PageStylesheetLink();

// `html` with its stylesheet link replaced by the text of `<app_dir>`'s stylesheet, for a page
// shown under an address from which the program's files cannot be read; the built-in
// properties when that text cannot be read. A page without the link is answered unchanged.
std::string InlinePageStylesheet(const std::string& html, const std::string& app_dir);

}  // namespace zavenko
