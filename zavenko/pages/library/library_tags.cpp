// Tag schemes of the practice libraries (library_tags.h).
#include "zavenko/pages/library/library_tags.h"

#include "zavenko/pages/page_kit.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace library_pages {

// A scheme text becomes a flat list of paths, which the catalogue page turns into a tree by
// comparing each path with the one before it, so list order decides the tree's shape. The item
// frames use the same list without the tree, picking paths with `IsUnderTag`.
std::vector<LibTagNode> ParseTagScheme(const std::string& text) {
  std::vector<LibTagNode> tags;
  rapidjson::Document scheme;
  if (!ParseJsonText(text, scheme) || !scheme.IsArray()) return tags;
  for (const rapidjson::Value& entry : scheme.GetArray()) {
    if (!entry.IsObject()) continue;
    auto name = entry.FindMember("name");
    if (name == entry.MemberEnd() || !name->value.IsString()) continue;
    LibTagNode tag;
    tag.name.assign(name->value.GetString(), name->value.GetStringLength());
    tags.push_back(std::move(tag));
  }
  return tags;
}

void AppendTagTree(const std::vector<LibTagNode>& tags, rapidjson::Document& nodes) {
  auto& allocator = nodes.GetAllocator();
  // `level[k]` holds the id of the latest node at depth k, where a child looks up its parent.
  // Cutting paths to kMaxTagDepth keeps k within this vector.
  std::vector<int> level(kMaxTagDepth, 0);
  std::vector<std::string> previous;
  int counter = 0;
  for (const LibTagNode& tag : tags) {
    std::vector<std::string> parts = SplitString(tag.name, "@", false);
    if (parts.size() > kMaxTagDepth) parts.resize(kMaxTagDepth);
    bool same = true;
    std::string path;
    for (size_t k = 0; k < parts.size(); ++k) {
      path = path.empty() ? parts[k] : path + "@" + parts[k];
      // Once one component differs, all deeper ones make nodes too. "P@Q" then "P@R" gives P (id
      // 1, pId 0), Q (2, 1) and R (3, 1); P is not repeated.
      if (k >= previous.size() || previous[k] != parts[k]) same = false;
      if (same) continue;
      rapidjson::Value node(rapidjson::kObjectType);
      node.AddMember("id", ++counter, allocator);
      node.AddMember("pId", k > 0 ? level[k - 1] : 0, allocator);
      node.AddMember("name", page_kit::JsonString(parts[k], allocator), allocator);
      node.AddMember("tagName", page_kit::JsonString(path, allocator), allocator);
      nodes.PushBack(node, allocator);
      level[k] = counter;
    }
    previous = std::move(parts);
  }
}

bool IsUnderTag(const std::string& path, const std::string& tag) {
  // Including the "@" in the comparison keeps "PX" from counting as below "P". A shorter path
  // simply compares unequal.
  return !tag.empty() && (path == tag || path.compare(0, tag.size() + 1, tag + "@") == 0);
}

}  // namespace library_pages
}  // namespace zavenko
