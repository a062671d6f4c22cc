// A library's tag scheme as the tree its catalogue page shows: which nodes a list of paths
// makes, with which parents, and which schemes make none.
#include "zavenko/pages/library/library_tags.h"

#include <gtest/gtest.h>

#include <string>

#include "zavenko/pages/page_kit.h"

namespace zavenko {
namespace library_pages {
namespace {

// The opening bracket makes the length 1, so the comma appears from the second path on. Paths are
// pasted in unescaped and must hold no quotes or backslashes. The alias member is extra data that
// the tree has to ignore.
std::string Scheme(const std::vector<std::string>& paths) {
  std::string json = "[";
  for (const std::string& path : paths)
    json += (json.size() > 1 ? "," : "") + std::string("{\"name\":\"") + path +
            "\",\"alias\":[{\"alia\":\"x\"}]}";
  return json + "]";
}

// "id/pId/name/tagName" of each node.
std::string Tree(const std::string& scheme) {
  // The document is created as an array because AppendTagTree adds its nodes to it. Each node ends
  // with a space, hence the trailing space in the expected trees.
  rapidjson::Document nodes(rapidjson::kArrayType);
  AppendTagTree(ParseTagScheme(scheme), nodes);
  std::string out;
  for (const rapidjson::Value& node : nodes.GetArray())
    out += std::to_string(node["id"].GetInt()) + "/" + std::to_string(node["pId"].GetInt()) + "/" +
           node["name"].GetString() + "/" + node["tagName"].GetString() + " ";
  return out;
}

// Ids count from 1 in order of creation, and parent 0 means a root. A path shares nodes with the
// branch just before it: P@Q then P@R reuses P, but with S in between P is made anew as node 4.
// Empty parts are dropped, so P@@Q and @P@Q add nothing beyond P and Q.
TEST(LibraryTags, PathsBecomeNodesUnderTheirParents) {
  const struct {
    std::vector<std::string> paths;
    const char* tree;
  } cases[] = {
      {{"P@Q", "P@R", "S"}, "1/0/P/P 2/1/Q/P@Q 3/1/R/P@R 4/0/S/S "},
      {{"P@Q", "P"}, "1/0/P/P 2/1/Q/P@Q "},
      {{"P", "P@Q"}, "1/0/P/P 2/1/Q/P@Q "},
      {{"P@Q", "S", "P@T"}, "1/0/P/P 2/1/Q/P@Q 3/0/S/S 4/0/P/P 5/4/T/P@T "},
      {{"X@Q", "Y@Q"}, "1/0/X/X 2/1/Q/X@Q 3/0/Y/Y 4/3/Q/Y@Q "},
      {{"P@@Q", "@P@Q"}, "1/0/P/P 2/1/Q/P@Q "},
      {{"</script>@<b>"}, "1/0/</script>/</script> 2/1/<b>/</script>@<b> "},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Tree(Scheme(c.paths)), c.tree) << Scheme(c.paths);
}

// Unfit entries are skipped one by one and the rest is kept, so S still becomes node 1. A scheme
// that does not parse, or whose root is not an array, gives no nodes.
TEST(LibraryTags, SchemesThatAreNoListOfNamesMakeNoNodes) {
  const struct {
    const char* scheme;
    const char* tree;
  } cases[] = {
      {"", ""},
      {"not json", ""},
      {"{\"name\":\"P\"}", ""},
      {"[1, \"P\", null, {\"name\": 3}, {\"other\": \"P\"}, {\"name\": \"S\"}]", "1/0/S/S "},
      {"[{\"name\":\"P\"}", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Tree(c.scheme), c.tree) << c.scheme;
}

// The path has 150 levels named 0 to 149. The node at index 99 has id 100, parent 99 and name
// "99", so the chain is intact up to the cut.
TEST(LibraryTags, DeepPathsStopAtTheLevelTable) {
  std::string path;
  for (int i = 0; i < 150; ++i) path += (i ? "@" : "") + std::to_string(i);
  rapidjson::Document nodes(rapidjson::kArrayType);
  AppendTagTree(ParseTagScheme(Scheme({path})), nodes);
  ASSERT_EQ(nodes.Size(), kMaxTagDepth);
  EXPECT_EQ(nodes[99]["pId"].GetInt(), 99);
  EXPECT_STREQ(nodes[99]["name"].GetString(), "99");
}

// The @ after the prefix is what counts: PQ starts with P but is a different tag, and S@P has P at
// the wrong end. An empty tag covers nothing.
TEST(LibraryTags, ATagCoversItselfAndWhatLiesBelowIt) {
  EXPECT_TRUE(IsUnderTag("P", "P"));
  EXPECT_TRUE(IsUnderTag("P@Q@R", "P"));
  EXPECT_FALSE(IsUnderTag("PQ", "P"));
  EXPECT_FALSE(IsUnderTag("S@P", "P"));
  EXPECT_FALSE(IsUnderTag("P", ""));
}

}  // namespace
}  // namespace library_pages
}  // namespace zavenko
