// A practice library's tag scheme: the flat list of tag paths ("P@Q@R" is R under Q under P)
// that the library pages show as a tree and filter items by. Pure functions; any thread.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace zavenko {
namespace library_pages {

// One entry of a tag scheme. The pages read only its path; aliases stay empty.
struct LibTagNode {
  std::string name;
  std::vector<std::string> aliases;
};

// The "name" texts of a scheme's array entries, in array order; an entry that is no object
// or has no text "name" is skipped. Empty for a text that is no JSON array.
std::vector<LibTagNode> ParseTagScheme(const std::string& text);

// Paths deeper than this keep only their first components.
constexpr size_t kMaxTagDepth = 100;

// Appends to `nodes` (an array) one object per tree node, {"id", "pId", "name",
// "tagName"}, ids counted from 1 and pId 0 at the top. Empty components are dropped. A path
// adds the components from the first one where it differs from the path just before it, so
// a path that repeats or leads the one before adds nothing, and a path apart from its
// group makes a second node of the same name.
void AppendTagTree(const std::vector<LibTagNode>& tags, rapidjson::Document& nodes);

// Whether the item tag path `path` is `tag` or lies below it.
bool IsUnderTag(const std::string& path, const std::string& tag);

}  // namespace library_pages
}  // namespace zavenko
