#include "zavenko/util/escape.h"

#include <gtest/gtest.h>

#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

TEST(Escape, AppendUrlParamPicksTheSeparator) {
  EXPECT_EQ(AppendUrlParam("http://h/p", "a", "1"), "http://h/p?a=1");
  EXPECT_EQ(AppendUrlParam("http://h/p?a=1", "b", "2"), "http://h/p?a=1&b=2");
}

TEST(Escape, UrlEncodeKeepsUrlStructure) {
  const std::string url = "http://h/p?w=" + Utf8ToGbk("\xE4\xB8\xAD") + " x&k=%+#/:";
  EXPECT_EQ(UrlEncode(url), "http://h/p?w=%D6%D0%20x&k=%+#/:");
}

TEST(Escape, EscapeHtml) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"<a href=\"x\">'&'</a>", "&lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;&lt;/a&gt;"},
      {"one\r\ntwo\nthree\rfour", "onetwothree\rfour"},  // a lone CR stays
      {"a\tb\vc\fd", "a b c d"},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    EscapeHtml(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(Escape, EscapeJsStringKeepsTheLiteralClosed) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"\\'", "\\\\\\'"},  // backslash, quote: two backslashes, then an escaped quote
      {"say \"hi\"", "say \\\"hi\\\""},
      {"a\r\nb\nc\td", "abc d"},
      {"</script><script>x()", "\\x3C/script>\\x3Cscript>x()"},
      {"<\n/script>", "\\x3C/script>"},  // a removed line end cannot make a pair
      {"a/b </", "a/b \\x3C/"},
      {"<!--<script>", "\\x3C!--\\x3Cscript>"},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    EscapeJsString(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(Escape, HexDecode) {
  unsigned char out[4] = {9, 9, 9, 9};
  const std::string odd = "abc";
  EXPECT_FALSE(HexDecode(odd.data(), odd.data() + odd.size(), out));
  EXPECT_EQ(out[0], 9);
  const std::string mixed = "aB3f";
  ASSERT_TRUE(HexDecode(mixed.data(), mixed.data() + mixed.size(), out));
  EXPECT_EQ(out[0], 0xAB);
  EXPECT_EQ(out[1], 0x3F);
  const std::string bad = "zZ1g";  // non-digits count 0
  ASSERT_TRUE(HexDecode(bad.data(), bad.data() + bad.size(), out));
  EXPECT_EQ(out[0], 0x00);
  EXPECT_EQ(out[1], 0x10);
}

}  // namespace
}  // namespace zavenko
