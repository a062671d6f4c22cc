/*
 * Checks CSS colour parsing against a table of accepted and refused strings, and the scaling
 * between logical and device pixels.
 */
#include "browser/window_util.h"

#include <gtest/gtest.h>

namespace zavenko {
namespace {

TEST(CssColor, FormsTheParserAccepts) {
  struct Case {
    const char* text;
    // When true, hex digits need their leading '#': "102030" parses only with false.
    bool strict;
    bool ok;
    // Alpha is in the top byte, though CSS writes it last: "#10203080" gives 0x80102030.
    uint32_t argb;
  } cases[] = {
      {"#fff", true, true, 0xFFFFFFFF},
      {"#102030", true, true, 0xFF102030},
      {"#10203080", true, true, 0x80102030},
      {"red", true, true, 0xFFFF0000},
      {"  Navy ", true, true, 0xFF000080},
      {"transparent", true, true, 0x00000000},
      {"rgb(1, 2, 3)", true, true, 0xFF010203},
      {"rgba(255,0,0,0.5)", true, true, 0x80FF0000},
      {"rgb(100%,0%,300)", true, true, 0xFFFF00FF},
      {"102030", false, true, 0xFF102030},
      {"102030", true, false, 0},
      {"#12", true, false, 0},
      {"rgb(1,2)", true, false, 0},
      {"nonsense", false, false, 0},
      {"", false, false, 0},
  };
  for (const Case& c : cases) {
    // A marker no row expects, so a refused text that still writes the output is noticed.
    uint32_t argb = 0x12345678;
    EXPECT_EQ(ParseCssColor(c.text, c.strict, &argb), c.ok) << c.text;
    EXPECT_EQ(argb, c.ok ? c.argb : 0x12345678u) << c.text;
  }
}

TEST(ScaleFactor, LogicalAndDevicePixels) {
  EXPECT_EQ(LogicalToDevice(72, 1.5f), 108);
  EXPECT_EQ(LogicalToDevice(24, 1.5f), 36);
  EXPECT_EQ(DeviceToLogical(7, 2.0f), 3);
  PixelRect r = LogicalToDevice(PixelRect{1, 2, 3, 5}, 1.5f);
  // Each field is scaled separately and loses its fraction: 1.5 to 1, 4.5 to 4, 7.5 to 7.
  EXPECT_EQ(r.x, 1);
  EXPECT_EQ(r.y, 3);
  EXPECT_EQ(r.width, 4);
  EXPECT_EQ(r.height, 7);
}

}  // namespace
}  // namespace zavenko
