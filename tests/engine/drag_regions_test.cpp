// The drag areas the web process reports, read on the browser side: well-formed entries come
// through, anything else is skipped, and no report can make the reader hang or hold more than
// its cap.
#include <gtest/gtest.h>

#include <string>

#include "engine/impl/drag_region_text.h"

namespace zavenko {
namespace engine {
namespace {

TEST(DragRegions, WellFormedEntriesAreReadAndEveryOtherIsSkipped) {
  struct Case {
    const char* text;
    size_t count;
  } cases[] = {
      {"", 0},
      {"0,0,100,40,1", 1},
      {"0,0,100,40,1;10,10,20,20,0", 2},
      {"-5,-5,10,10,1", 1},
      {"0,0,100,40", 0},
      {"0,0,100,40,1,7", 0},
      {"0,0,100,40,x", 0},
      {"0,,100,40,1", 0},
      {"0,0,100,40,1;;;junk;1,2,3,4,0", 2},
      {"99999999999999999999,0,1,1,1", 0},
      {"16777217,0,1,1,1", 0},
      {" 1,2,3,4,1", 1},  // strtol's leading blank, still five numbers
      {"1,2,3,4,1\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(impl::ReadDragRegions(c.text).size(), c.count);
  }
  auto one = impl::ReadDragRegions("3,4,50,60,1;7,8,9,10,0");
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0].bounds.x, 3);
  EXPECT_EQ(one[0].bounds.height, 60);
  EXPECT_TRUE(one[0].draggable);
  EXPECT_FALSE(one[1].draggable);
}

TEST(DragRegions, AHugeReportStopsAtTheCap) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "1,1,1,1,1;";
  EXPECT_EQ(impl::ReadDragRegions(text).size(), 10000u);
  std::string garbage(8u << 20, ';');
  EXPECT_TRUE(impl::ReadDragRegions(garbage).empty());
  std::string nul("1,1,1,1,1\0;2,2,2,2,1", 20);
  auto read = impl::ReadDragRegions(nul);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].bounds.x, 2);
}

}  // namespace
}  // namespace engine
}  // namespace zavenko
