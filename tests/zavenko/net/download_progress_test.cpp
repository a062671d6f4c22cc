// The progress throttle: at most one report per 0.1 s of transfer time, none before a size
// is announced, truncated percentages, none for 0 %, and nothing without a browser.
#include "zavenko/net/download_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/test_layer.h"

namespace zavenko {
namespace {

using engine::RefPtr;

TEST(DownloadProgress, ThrottledTruncatedReports) {
  RefPtr<engine::testing::TestBrowser> browser(new engine::testing::TestBrowser(3));
  DownloadProgressContext context;
  context.msgName = "JsExt.UzfDownload";
  context.browser = browser;
  context.unitType = 4;
  context.unitId = 7;
  struct Step {
    double t;
    int64_t total;
    int64_t now;
    const char* sent;  // nullptr: nothing
    double last_after;
  } steps[] = {
      {0.05, 0, 0, nullptr, 0},          // no size announced yet
      {0.5, 0, 100, nullptr, 0},         // still none
      {0.09, 2000, 500, nullptr, 0},     // before 0.1 s
      {0.1, 2000, 0, nullptr, 0.1},      // 0 % moves the time but sends nothing
      {0.15, 2000, 1000, nullptr, 0.1},  // within 0.1 s of the last
      {0.21, 2000, 1999, "99", 0.21},    // truncated
      {0.25, 2000, 2000, nullptr, 0.21}, {0.4, 2000, 2000, "100", 0.4},
  };
  for (const Step& s : steps) {
    browser->ClearSent();
    EXPECT_EQ(download_progress_at(&context, s.t, s.total, s.now), 0);
    EXPECT_DOUBLE_EQ(context.lastReport, s.last_after) << s.t;
    auto sent = browser->sent();
    if (!s.sent) {
      EXPECT_TRUE(sent.empty()) << s.t;
      continue;
    }
    ASSERT_EQ(sent.size(), 1u) << s.t;
    EXPECT_EQ(sent[0]->GetName(), "JsExt.UzfDownload");
    ASSERT_EQ(sent[0]->args().GetSize(), 3u);
    EXPECT_EQ(sent[0]->args().GetInt(0), 4);
    EXPECT_EQ(sent[0]->args().GetInt(1), 7);
    EXPECT_EQ(sent[0]->args().GetString(2), s.sent);
  }
}

TEST(DownloadProgress, NoBrowserNoHandleNoMessage) {
  DownloadProgressContext context;
  EXPECT_EQ(download_progress_at(&context, 1.0, 10, 5), 0);
  EXPECT_DOUBLE_EQ(context.lastReport, 1.0);
  send_download_reply(context, "ZAV_OK");  // nothing to send to, nothing happens
  // Without a handle the transfer time reads 0, so the throttle holds every report back.
  EXPECT_EQ(download_progress(&context, 10, 5, 0, 0), 0);
  EXPECT_EQ(download_progress_callback(nullptr, 10, 5, 0, 0), 0);
}

}  // namespace
}  // namespace zavenko
