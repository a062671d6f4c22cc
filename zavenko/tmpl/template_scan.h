// Finding the tags of a template text and pairing them into blocks. Used by the template
// object for every include sweep and for the final text it evaluates.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "zavenko/tmpl/template_tag.h"

namespace zavenko {
namespace tmpl {

constexpr size_t kNoTag = static_cast<size_t>(-1);

// IF, UNLESS and LOOP blocks nest at most this deep. Evaluation descends one call per
// level, so a deeper text is refused with syntax_ex before it could exhaust the stack.
constexpr size_t kMaxBlockDepth = 100;

// A VAR or INCLUDE block holds only its opening tag; IF, UNLESS and LOOP blocks also hold
// their closing tag and, when there is one, their ELSE. Tags are indices into the tag list.
struct Block {
  BlockType type = BlockType::kNone;
  size_t open = kNoTag;
  size_t elseTag = kNoTag;
  size_t close = kNoTag;
};

struct ScannedText {
  std::vector<Tag> tags;      // by position
  std::vector<Block> blocks;  // by position of their opening tags
};

// The line (from 1) of a position: every CR and every LF ends a line, and text after the
// last of them belongs to no line (0).
int LineOf(const std::string& text, size_t pos);

// Finds the tags of `text` and builds its blocks. Throws syntax_ex naming `file`, also
// "Blocks nested too deeply" past kMaxBlockDepth.
ScannedText ScanTemplate(const std::string& text, const std::string& file);

// Throws syntax_ex "Unmatched tag" for the first tag that belongs to no block.
void CheckEveryTagInBlock(const std::string& text, const ScannedText& scanned,
                          const std::string& file);

}  // namespace tmpl
}  // namespace zavenko
