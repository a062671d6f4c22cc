// Tag scan and block pairing, each in one forward pass over the text or the tag list, so
// that the work grows with the size of the template and not with its square.
#include "zavenko/tmpl/template_scan.h"

#include <string.h>

#include <algorithm>

#include "zavenko/tmpl/template_error.h"

namespace zavenko {
namespace tmpl {

namespace {

// Position of the next "TMPL_" from `from`, letters compared without regard to case.
size_t FindPrefix(const std::string& text, size_t from) {
  static const char kPrefix[] = "TMPL_";
  const size_t n = text.size();
  for (size_t i = from; i + 5 <= n; ++i) {
    if ((text[i] & ~0x20) != 'T') continue;
    bool match = true;
    for (size_t k = 1; k < 5 && match; ++k) {
      const char c = text[i + k];
      match = (kPrefix[k] == '_') ? c == '_' : (c & ~0x20) == kPrefix[k];
    }
    if (match) return i;
  }
  return std::string::npos;
}

const std::string kNoName;

syntax_ex MalformedTag(const std::string& text, size_t pos, const std::string& file,
                       const std::string& detail) {
  return syntax_ex("Malformed tag", file, LineOf(text, pos), detail);
}

}  // namespace

int LineOf(const std::string& text, size_t pos) {
  if (pos >= text.size() || text.find_first_of("\r\n", pos) == std::string::npos) return 0;
  const auto breaks = std::count_if(text.begin(), text.begin() + static_cast<long>(pos),
                                    [](char c) { return c == '\r' || c == '\n'; });
  return static_cast<int>(breaks) + 1;
}

ScannedText ScanTemplate(const std::string& text, const std::string& file) {
  ScannedText scanned;
  size_t from = 0;
  size_t depth = 0;
  for (;;) {
    const size_t prefix = FindPrefix(text, from);
    if (prefix == std::string::npos) break;
    // The bracket is looked for only after the previous tag: a tag reaching back into the
    // one before it would make two tags share text.
    const void* bracket = memrchr(text.data() + from, '<', prefix - from);
    if (!bracket) {
      throw MalformedTag(text, prefix, file, "Could not locate opening bracket");
    }
    const size_t open = static_cast<const char*>(bracket) - text.data();
    const size_t close = text.find('>', prefix + 1);
    if (close == std::string::npos) {
      throw MalformedTag(text, prefix, file, "Could not locate closing bracket");
    }
    Tag tag;
    try {
      tag = ParseTag(std::string_view(text).substr(open, close - open + 1));
    } catch (const TagParseError& e) {
      throw MalformedTag(text, open, file, e.what());
    }
    tag.start = open;
    tag.end = close;
    if (tag.unset()) break;  // it and the rest of the text stay as they are
    // Levels are counted as the pairing below counts them, here so that a text nested a
    // million deep stops at its first tags past the bound.
    const BlockType type = BlockTypeOf(tag.word);
    if (type != BlockType::kVar && type != BlockType::kInclude) {
      if (!tag.name.empty()) {
        if (++depth > kMaxBlockDepth) {
          throw syntax_ex("Blocks nested too deeply", file, LineOf(text, open),
                          "'" + tag.name + "' nested too deeply");
        }
      } else if (tag.closing && depth > 0) {
        --depth;
      }
    }
    scanned.tags.push_back(std::move(tag));
    from = close + 1;
  }

  // Pair the tags as brackets: every named tag that is not a VAR or INCLUDE opens a level,
  // a closing tag closes the innermost open one, an ELSE belongs to the innermost (the
  // last ELSE of a level wins).
  const std::vector<Tag>& tags = scanned.tags;
  std::vector<size_t> close_of(tags.size(), kNoTag);
  std::vector<size_t> else_of(tags.size(), kNoTag);
  std::vector<size_t> open_levels;
  for (size_t i = 0; i < tags.size(); ++i) {
    const Tag& tag = tags[i];
    const BlockType type = BlockTypeOf(tag.word);
    if (type == BlockType::kVar || type == BlockType::kInclude) continue;
    if (!tag.name.empty()) {
      open_levels.push_back(i);
    } else if (tag.closing) {
      if (!open_levels.empty()) {
        close_of[open_levels.back()] = i;
        open_levels.pop_back();
      }
    } else if (tag.isElse && !open_levels.empty()) {
      else_of[open_levels.back()] = i;
    }
  }

  for (size_t i = 0; i < tags.size(); ++i) {
    const Tag& tag = tags[i];
    if (tag.name.empty()) continue;
    const BlockType type = BlockTypeOf(tag.word);
    if (type == BlockType::kVar || type == BlockType::kInclude) {
      scanned.blocks.push_back(Block{type, i, kNoTag, kNoTag});
      continue;
    }
    // A named tag of another word (an unknown word, or an ELSE with a name) opens a block
    // that nothing can close; its errors name no tag and no line.
    const bool closable = NeedsClose(tag.word);
    const std::string& name = closable ? tag.name : kNoName;
    const BlockType block_type = closable ? type : BlockType::kNone;
    if (close_of[i] == kNoTag) {
      throw syntax_ex("Block not terminated", file, closable ? LineOf(text, tag.start) : 0,
                      "'" + name + "' not terminated");
    }
    if (BlockTypeOf(tags[close_of[i]].word) != block_type) {
      throw syntax_ex("Block not properly terminated", file, closable ? LineOf(text, tag.start) : 0,
                      "'" + name + "' not terminated properly");
    }
    scanned.blocks.push_back(Block{block_type, i, else_of[i], close_of[i]});
  }
  return scanned;
}

void CheckEveryTagInBlock(const std::string& text, const ScannedText& scanned,
                          const std::string& file) {
  std::vector<bool> used(scanned.tags.size(), false);
  for (const Block& block : scanned.blocks) {
    for (size_t index : {block.open, block.elseTag, block.close}) {
      if (index != kNoTag) used[index] = true;
    }
  }
  for (size_t i = 0; i < used.size(); ++i) {
    if (used[i]) continue;
    const Tag& tag = scanned.tags[i];
    throw syntax_ex("Unmatched tag", file, LineOf(text, tag.start),
                    std::string("Unmatched '") + TagWordText(tag.word) + "' tag");
  }
}

}  // namespace tmpl
}  // namespace zavenko
