// The phonics frames' JSON sink: every piece in its place wherever the sink's buffer stands,
// and the texts it is given as page_kit's script JSON writers would write them.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/phonics/phonics_json_sink.h"

namespace zavtest {
namespace {

using zavenko::phonics::JsonSink;
namespace page_kit = zavenko::page_kit;

TEST(PhonicsJsonSink, KeepsEveryPieceInOrderAcrossItsBuffer) {
  const std::string pieces[] = {"", "\"", "\\u003c/script>", std::string("x\0y", 3),
                                std::string(5000, 'w'), std::string(4096, 'v'), "end"};
  for (size_t fill : {0u, 1u, 4090u, 4095u, 4096u, 4097u, 8191u}) {
    for (const std::string& piece : pieces) {
      std::string got = "before";
      JsonSink sink(&got);
      sink.Raw(std::string(fill, '.'));
      sink.Raw(piece);
      sink.Int(INT_MIN);
      sink.Char(',');
      sink.Int(0);
      sink.Char(',');
      sink.Int(INT_MAX);
      sink.Raw("\":");
      sink.Flush();
      std::string want = "before" + std::string(fill, '.') + piece;
      // Numbers as the page writers write them.
      page_kit::AppendScriptJsonInt(INT_MIN, &want);
      want += ',';
      page_kit::AppendScriptJsonInt(0, &want);
      want += ',';
      page_kit::AppendScriptJsonInt(INT_MAX, &want);
      want += "\":";
      ASSERT_EQ(got, want) << "after " << fill << " bytes, a piece of " << piece.size();
    }
  }
}

TEST(PhonicsJsonSink, APlainTextIsOneTheWritersLeaveAsItStands) {
  for (int c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    std::string escaped;
    page_kit::AppendScriptJsonStringPart(&byte, 1, &escaped);
    if (page_kit::IsScriptJsonPlain(&byte, 1)) {
      EXPECT_EQ(escaped, std::string(1, byte)) << c;
    }
  }
  EXPECT_TRUE(page_kit::IsScriptJsonPlain("word12 p1.png 小狗", 20));
  EXPECT_TRUE(page_kit::IsScriptJsonPlain("", 0));
  for (const char* text : {"a<b", "a&b", "a\"b", "a\\b", "a\nb", "\xE2\x80\xA8"})
    EXPECT_FALSE(page_kit::IsScriptJsonPlain(text, std::char_traits<char>::length(text))) << text;
}

}  // namespace
}  // namespace zavtest
