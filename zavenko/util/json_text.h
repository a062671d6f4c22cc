// The one parser of JSON text that comes from outside (service replies, page arguments,
// stored texts). RapidJSON's default parse recurses once per nesting level, so a reply
// nested a few hundred thousand deep would overflow the stack; this parse is iterative and
// stops at a fixed depth, and a text holding a NUL is refused outright.
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace zavenko {

// Arrays and objects nested deeper than this are refused. Real texts nest a handful of
// levels; the limit also keeps later recursive walks (copies, writers) shallow.
constexpr int kJsonMaxDepth = 64;

// Parses `text` as one complete JSON value into `doc`. False, with `doc` null, when the text
// holds a NUL byte (raw, or escaped inside a string or a key), nests deeper than
// kJsonMaxDepth, or is not valid JSON (cut off, padded, a number too large for a double).
bool ParseJsonText(const std::string& text, rapidjson::Document& doc);

}  // namespace zavenko
