#include "zavenko/util/reference_text.h"

#include <gtest/gtest.h>

namespace zavenko {
namespace {

TEST(ReferenceText, Normalize) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"W: Hello, Tom!", " Hello, Tom "},  // label gone, ASCII comma kept
      {"M:Hi? Yes.", "Hi  Yes "},
      {"\xEF\xBF\xA5"
       "5",
       "yuan 5"},  // full-width yuan sign
      {"well-known", "well known"},
      {"It's fine; ok: go", "It's fine; ok: go"},
      {"M\xEF\xBC\x9Ahi", "M:hi"},  // label with a full-width colon stays
      {"\xE2\x80\x9CYes\xE2\x80\x9D, he said\xE2\x80\xA6 (really) [sic] \xE2\x80\x98o\xE2\x80\x99",
       "Yes, he said really sic o"},
      {"a\tb\r\nc\b\fd\"e\"", "abcd e "},
      {"\xE4\xBD\xA0\xEF\xBC\x8C\xE5\xA5\xBD\xE3\x80\x82\xEF\xBC\x9F\xEF\xBC\x81",
       "\xE4\xBD\xA0 \xE5\xA5\xBD   "},  // 你，好。？！
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeRefText(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace zavenko
