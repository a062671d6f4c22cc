// Texts of downloaded content that may carry a little formatting (library items, homework
// questions), made safe to write into a page as markup, and the one kind of picture address
// such content may name. Pure functions; any thread.
#pragma once

#include <string>

namespace zavenko {
namespace page_kit {

// The formatting tags that survive, always written bare: b, strong, i, em, u, sub, sup and
// br. Every other character that carries markup is escaped, so an attribute, another tag, a
// comment or an entity shows as text.
extern const char* const kFormattingTags[];

// `text` as page markup: escaped as HTML text except for the formatting tags above without
// attributes ("<b>", "</b>", "<br>", "<br/>", any letter case); a closing tag closes the
// innermost open tag of its name and whatever was opened inside it, one without an opening
// tag is dropped, tags still open at the end are closed, and nesting stops at 16 levels. NUL
// bytes are dropped. Then each written line-break mark (backslash, "r", backslash, "n", or
// backslash, "n") becomes "<br>"; real line breaks stay.
std::string FormattedTextHtml(const std::string& text);

// Whether `text` is a picture a page may show as it stands: "data:image/" with a raster type
// (png, jpeg, gif, bmp), ";base64," and nothing but Base64 after it, at most 4 MiB in all.
// Anything else (svg, a script or web address, blanks, quotes) is no picture.
bool IsRasterDataAddress(const std::string& text);

}  // namespace page_kit
}  // namespace zavenko
