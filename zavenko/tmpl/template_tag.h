// One tag of a template ("<TMPL_VAR NAME=X ESCAPE=HTML>", "</TMPL_IF>", "<TMPL_ELSE>"...)
// and the parser that reads it from its text, opening and closing brackets included.
// Tag words and names are upper-cased, except the names of include tags (file names keep
// their case).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zavenko {
namespace tmpl {

enum EscapeMode { EscapeModeNone = 0, EscapeModeJs = 1, EscapeModeHtml = 2, EscapeModeUrl = 3 };

// The word of a tag; kNone for a word that is none of the six.
enum class TagWord { kNone, kVar, kLoop, kIf, kElse, kUnless, kInclude };
// The kind of block a word belongs to: ELSE and UNLESS belong to IF blocks, so a closing
// UNLESS tag closes an IF block and the other way round.
enum class BlockType { kNone, kVar, kLoop, kIf, kInclude };

BlockType BlockTypeOf(TagWord word);
// Whether blocks of this word end with a closing tag (IF, UNLESS, LOOP).
bool NeedsClose(TagWord word);
// The word without its prefix: "VAR", "LOOP", "IF", "ELSE", "UNLESS", "INCLUDE" or "".
const char* TagWordText(TagWord word);

struct Tag {
  TagWord word = TagWord::kNone;
  std::string name;  // the variable or file name; empty for closing and ELSE tags
  size_t start = 0;  // positions of "<" and ">" in the text
  size_t end = 0;
  bool closing = false;
  bool isElse = false;
  EscapeMode escape = EscapeModeNone;

  // A tag with no name that neither closes nor is an ELSE: the scan stops at it.
  bool unset() const { return name.empty() && !closing && !isElse; }
};

// A tag text that does not parse; what() is the reason.
class TagParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses `text`, which runs from a tag's "<" to its ">". Sets every field but the
// positions. Throws TagParseError.
Tag ParseTag(std::string_view text);

}  // namespace tmpl
}  // namespace zavenko
