#include "zavenko/util/query_pairs.h"

#include <gtest/gtest.h>

#include <string>

namespace zavenko {
namespace {

const std::string kMiB(1 << 20, 'v');

TEST(QueryPairs, FirstPairWithAWantedKey) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::optional<std::string> token;  // for the keys "code" and "Token"
  } cases[] = {
      {"code=1", "1"},
      {"uid=3&code=AbC%2B1&x=2", "AbC%2B1"},
      {"Token=t&code=c", "t"},
      {"code=c&Token=t", "c"},
      {"code=&Token=t", ""},
      {"xcode=5", std::nullopt},
      {"code", std::nullopt},
      {"=code=1", "1"},
      {"a=b=code=1", std::nullopt},  // the first pair's value runs to "&"
      {"a=b&code=1=2", "1=2"},
      {"zav://open?user=3&code=T0k#frag", "T0k#frag"},
      {"?code=1", "1"},
      {"co de=1", std::nullopt},
      {"+%_code=1&code=2", "2"},
      {"\xE4\xB8\xAD"
       "code=x",
       "x"},
      {"code=a\0b&c"s, "a\0b"s},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindQueryPairValue(c.text, {"code", "Token"}), c.token) << c.text;
}

TEST(QueryPairs, MegabyteTextsAreScannedWithoutRecursion) {
  struct Case {
    std::string text;
    std::optional<std::string> token;
  } cases[] = {
      {"code=" + kMiB, kMiB},
      {"a=" + kMiB + "&code=c", "c"},
      {kMiB + "=1&code=c", "c"},
      {kMiB + "code=c", std::nullopt},  // one key run: "vvv...code"
      {std::string(1 << 20, '='), std::nullopt},
      {std::string(1 << 20, '&'), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto found = FindQueryPairValue(c.text, {"code"});
    EXPECT_EQ(found.has_value(), c.token.has_value());
    if (found && c.token) {
      EXPECT_TRUE(*found == *c.token);  // no dump of a megabyte on failure
    }
  }
  std::string pairs;
  while (pairs.size() < (1u << 20)) pairs += "k=v&";
  EXPECT_EQ(FindQueryPairValue(pairs + "code=last", {"code"}), "last");
}

}  // namespace
}  // namespace zavenko
