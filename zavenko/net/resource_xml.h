// What the resource-server XML requests (library catalogues, item files, the word-exercise
// version and catalogue) share: the reply check and load, element values read as the files
// write them, and the join of a resource path onto the resource base address.
//
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>

namespace zavenko {

class httpclient_abstract;

// Replaces `doc` with the parse of `reply` (encoding detected from the text, default parse
// options: no document type, no entities but XML's own). False, with `doc` left empty, when
// the exchange's status was not 2xx (an error page is never content) or the text does not
// parse as one whole document, so a cut reply never passes.
bool LoadResourceXml(const httpclient_abstract& request, const std::string& reply,
                     pugi::xml_document* doc);

// The first text or CDATA content of the first child `name`; "" when there is none.
std::string XmlText(const pugi::xml_node& parent, const char* name);
// That text read as the files write numbers: leading white space, an optional sign, then
// the leading digits; 0 without a digit; saturated to the 32-bit range.
int32_t XmlInt(const pugi::xml_node& parent, const char* name);
// That text when it is a whole decimal integer of 32 bits (white space around it allowed);
// false for anything else, "12abc", "../x" and "1/../.." included. For ids that name folders.
bool XmlStrictInt(const pugi::xml_node& parent, const char* name, int32_t* value);
// `text` as a whole decimal integer of 32 bits, as XmlStrictInt reads it.
bool ParseStrictInt32(const std::string& text, int32_t* value);

// `base` and `path` with exactly one "/" between them. Whatever `path` holds, it cannot
// name another host: it always follows a "/" after the base's host.
std::string JoinResourceUrl(const std::string& base, const std::string& path);

}  // namespace zavenko
