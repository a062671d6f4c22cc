// The phonics frames' JSON sink against page_kit's script JSON writers: the same bytes for
// every text, wherever the sink's buffer stands when the text comes.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/phonics/phonics_json_sink.h"

namespace zavtest {
namespace {

using zavenko::phonics::JsonSink;
namespace page_kit = zavenko::page_kit;

TEST(PhonicsJsonSink, WritesWhatPageKitWritesAcrossItsBuffer) {
  std::vector<std::string> texts = {
      "plain", "", "</script><!--", "a\"b\\c", std::string("x\0y", 3), "\xE2\x80\xA8",
      "z\xE2\x80\xA9", "\xE2\x82\xAC \xE2\x80", "&amp;", "\t\n\r\b\f\x01\x1F", "小狗",
      std::string(5000, 'w'), std::string(5000, '<')};
  // Every byte alone, so that no byte the page writers escape is taken for plain.
  for (int c = 0; c < 256; ++c) texts.emplace_back(1, static_cast<char>(c));
  for (size_t fill : {0u, 1u, 4090u, 4095u, 4096u, 4097u, 8191u}) {
    for (const std::string& text : texts) {
      std::string got;
      JsonSink sink(&got);
      sink.Raw(std::string(fill, '.'));
      sink.TextPart(text);
      sink.Int(INT_MIN);
      sink.Char(',');
      sink.Int(0);
      sink.Raw("\":");
      sink.Flush();
      std::string want(fill, '.');
      page_kit::AppendScriptJsonStringPart(text.data(), text.size(), &want);
      page_kit::AppendScriptJsonInt(INT_MIN, &want);
      want += ',';
      page_kit::AppendScriptJsonInt(0, &want);
      want += "\":";
      ASSERT_EQ(got, want) << "after " << fill << " bytes: " << text.substr(0, 20);
    }
  }
}

TEST(PhonicsJsonSink, APlainTextIsOneTheWritersLeaveAsItStands) {
  for (int c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    std::string escaped;
    page_kit::AppendScriptJsonStringPart(&byte, 1, &escaped);
    if (page_kit::IsScriptJsonPlain(&byte, 1)) EXPECT_EQ(escaped, std::string(1, byte)) << c;
  }
  EXPECT_TRUE(page_kit::IsScriptJsonPlain("word12 p1.png 小狗", 20));
  EXPECT_TRUE(page_kit::IsScriptJsonPlain("", 0));
  for (const char* text : {"a<b", "a&b", "a\"b", "a\\b", "a\nb", "\xE2\x80\xA8"})
    EXPECT_FALSE(page_kit::IsScriptJsonPlain(text, std::char_traits<char>::length(text))) << text;
}

}  // namespace
}  // namespace zavtest
