/*
 * Builds a context from a made-up command line and reads back the settings structs it fills,
 * without calling Initialize, so neither a display nor a running engine loop is set up here.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "browser/main_context_impl.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

// Takes the switches by value because it puts a program name in front: argv[0] is the program, so
// without it the first switch would be taken for the name.
engine::RefPtr<engine::CommandLine> Args(std::vector<const char*> argv) {
  argv.insert(argv.begin(), "zavclient");
  auto cl = engine::CommandLine::Create();
  cl->InitFromArgv(static_cast<int>(argv.size()), argv.data());
  return cl;
}

TEST(MainContext, SwitchesBecomeSettings) {
  ZavRunner runner;
  runner.SetAppDir("/opt/zav/");
  MainContextImpl ctx(Args({"--cache-path=/elsewhere", "--multi-threaded-message-loop",
                            "--off-screen-rendering-enabled", "--off-screen-frame-rate=30",
                            "--background-color=#102030", "--show-update-rect"}),
                      true);
  // Construction alone registers the context as the global one.
  EXPECT_EQ(MainContext::Get(), &ctx);
  EXPECT_EQ(ctx.GetMainURL(), "http://webapps/rorivivozu/index.html");
  // Six hex digits carry no alpha, so #102030 comes back opaque, as 0xFF102030.
  EXPECT_EQ(ctx.GetBackgroundColor(), 0xFF102030u);
  engine::Settings s;
  ctx.PopulateSettings(&s);
  EXPECT_TRUE(s.multi_threaded_message_loop);
  EXPECT_TRUE(s.windowless_rendering_enabled);
  EXPECT_EQ(s.cache_path, "/opt/zav/cache");  // "cache-path" has no lasting effect
  EXPECT_EQ(s.locale, "zh-CN");
  EXPECT_EQ(s.background_color, 0xFF102030u);
  engine::BrowserSettings b;
  ctx.PopulateBrowserSettings(&b);
  EXPECT_EQ(b.windowless_frame_rate, 30);
  OsrRendererSettings osr;
  ctx.PopulateOsrSettings(&osr);
  EXPECT_FALSE(osr.transparent);
  EXPECT_TRUE(osr.show_update_rect);
  EXPECT_EQ(osr.background_color, 0xFF102030u);
}

TEST(MainContext, DefaultsAndFolders) {
  MainContextImpl ctx(Args({"--off-screen-frame-rate=fast", "--background-color=nonsense!"}), true);
  // A colour that does not parse falls back to opaque white.
  EXPECT_EQ(ctx.GetBackgroundColor(), 0xFFFFFFFFu);
  engine::BrowserSettings b;
  ctx.PopulateBrowserSettings(&b);
  EXPECT_EQ(b.windowless_frame_rate, 0);  // a non-numeric rate reads as 0
  std::string dir = ctx.GetAppDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // Joining without a separator relies on the trailing slash checked above.
  EXPECT_EQ(access((dir + "browser_main_context").c_str(), X_OK), 0) << dir;
  EXPECT_EQ(ctx.GetAppDirectory(), dir);
  std::string cwd = ctx.GetAppWorkingDirectory();
  EXPECT_EQ(ctx.GetConsoleLogPath(), cwd + "console.log");
  EXPECT_EQ(cwd.back(), '/');
}

}  // namespace
}  // namespace zavenko
