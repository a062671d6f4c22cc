// Downloaded texts written into pages as markup: only bare formatting tags survive, nested
// and closed; everything else is text. And the one picture address such content may name.
#include "zavenko/pages/formatted_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zavenko {
namespace page_kit {
namespace {

// Each input is paired with its exact output. Escaping an opening tag does not open it, so the
// closer after <b class="x"> finds nothing to close and is dropped, while the unknown </a> and
// </script> stay as text. In the last case <b, NUL, > comes out escaped: the tag is judged with
// the NUL still in it, so removing the NUL cannot create a tag. That input gives its length, 7,
// because a plain literal would end at the first NUL.
TEST(FormattedText, KeepsOnlyBareFormattingTagsAndEscapesTheRest) {
  const struct {
    std::string text, html;
  } cases[] = {
      {"plain", "plain"},
      {"<b>bold</b> and <I>it</I>", "<b>bold</b> and <i>it</i>"},
      {"x<br>y<br/>z<BR />w</br>", "x<br>y<br>z<br>w"},
      {"<strong><em>a</em></strong><u>b</u>H<sub>2</sub>O x<sup>2</sup>",
       "<strong><em>a</em></strong><u>b</u>H<sub>2</sub>O x<sup>2</sup>"},
      // Attributes, other tags and near names are text.
      {"<b class=\"x\">a</b>", "&lt;b class=&quot;x&quot;&gt;a"},
      {"<b onclick=alert(1)>a", "&lt;b onclick=alert(1)&gt;a"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
      {"<a href=\"javascript:alert(1)\">go</a>",
       "&lt;a href=&quot;javascript:alert(1)&quot;&gt;go&lt;/a&gt;"},
      {"<bb>x</bb><strongest>", "&lt;bb&gt;x&lt;/bb&gt;&lt;strongest&gt;"},
      {"<b", "&lt;b"},
      {"< b>x", "&lt; b&gt;x"},
      {"<!-- c --><b>", "&lt;!-- c --&gt;<b></b>"},
      {"&lt;b&gt; & 'q'", "&amp;lt;b&amp;gt; &amp; &#39;q&#39;"},
      // Unclosed tags close at the end, stray closers go, overlaps are closed in order.
      {"<b>open", "<b>open</b>"},
      {"</i>x</b>", "x"},
      {"<b><i>x</b>y</i>", "<b><i>x</i></b>y"},
      {"<i><b>x</b></i></i>", "<i><b>x</b></i>"},
      // Line-break marks after the escape; real line breaks stay; NUL goes.
      {"a\\r\\nb\\nc\nd\r\ne", "a<br>b<br>c\nd\r\ne"},
      {"\\<b>", "\\<b></b>"},
      {std::string("a\0b<b\0>", 7), "ab&lt;b&gt;"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormattedTextHtml(c.text), c.html) << c.text;
}

// Nesting stops at 16 open tags: of a thousand <b> the first 16 are written and the others vanish,
// and 16 closers follow the x.
TEST(FormattedText, DeepAndLongTextsStayBoundedAndBalanced) {
  std::string deep;
  for (int i = 0; i < 1000; ++i) deep += "<b>";
  std::string open, close;
  for (int i = 0; i < 16; ++i) {
    open += "<b>";
    close += "</b>";
  }
  EXPECT_EQ(FormattedTextHtml(deep + "x"), open + "x" + close);
  std::string hostile;
  while (hostile.size() < 100000) hostile += "<script>\"'&</script><i>";
  // Allowed tags are written without attributes, so a raw double quote in the result could only
  // come from the input. The text leaves its <i> tags open, so the result has to end with a
  // closer.
  const std::string long_html = FormattedTextHtml(hostile);
  EXPECT_EQ(long_html.find("<script"), std::string::npos);
  EXPECT_EQ(long_html.find('"'), std::string::npos);
  EXPECT_EQ(long_html.substr(long_html.size() - 4), "</i>");
}

// The kind must be one of the listed raster types in lower case, followed by base64 data to the
// very end, with at most two padding signs and those last. Groups of four are not required: Qk0==
// has five characters and passes. The two long cases differ only in size, 5242880 characters
// refused and 100000 accepted, so the limit lies between them.
TEST(FormattedText, PicturesAreRasterDataAddressesOnly) {
  const std::string png = "data:image/png;base64,iVBORw0KGgo=";
  const struct {
    std::string text;
    bool picture;
  } cases[] = {
      {png, true},
      {"data:image/jpeg;base64,/9j/4AAQ", true},
      {"data:image/gif;base64,R0lGOD+h", true},
      {"data:image/bmp;base64,Qk0==", true},
      {"data:image/", false},
      {"data:image/png;base64,", false},
      {"data:image/svg+xml;base64,PHN2Zz4=", false},
      {"data:image/svg+xml,<svg onload=alert(1)>", false},
      {"data:image/png,raw", false},
      {"data:image/PNG;base64,iVBO", false},
      {"data:text/html;base64,PHNjcmlwdD4=", false},
      {"javascript:alert(1)//data:image/png;base64,iVBO", false},
      {" data:image/png;base64,iVBO", false},
      {"x data:image/png;base64,iVBO", false},
      {png + "\" onerror=\"alert(1)", false},
      {"data:image/png;base64,iVB O", false},
      {"data:image/png;base64,iV=BO", false},
      {"data:image/png;base64,iVBO===", false},
      {std::string("data:image/png;base64,iV\0BO", 27), false},
      {"data:image/png;base64," + std::string(5u << 20, 'A'), false},
      {"data:image/png;base64," + std::string(100000, 'A'), true},
  };
  // The message is cut to 80 characters because one of the inputs is over five million long.
  for (const auto& c : cases)
    EXPECT_EQ(IsRasterDataAddress(c.text), c.picture) << c.text.substr(0, 80);
}

}  // namespace
}  // namespace page_kit
}  // namespace zavenko
