#include "zavenko/util/build_settings.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/temp_dir.h"
#include "zav_build_settings.h"

namespace zavenko {
namespace {

TEST(BuildSettings, DefaultsFitTheirShapes) {
  BuildSettings s = DefaultBuildSettings();
  EXPECT_EQ(s.server_base, ZAV_DEFAULT_SERVER_BASE);
  EXPECT_EQ(s.time_port, ZAV_DEFAULT_TIME_PORT);
  EXPECT_GE(s.cipher_key.size(), 8u);
  for (const std::string* addr :
       {&s.server_base, &s.interface_base, &s.web_site, &s.resource_server, &s.oss_endpoint}) {
    EXPECT_EQ(addr->rfind("http://127.0.0.1:", 0), 0u) << *addr;  // loopback by default
  }
  EXPECT_EQ(s.time_server, "127.0.0.1");
  EXPECT_EQ(s.max_reply_bytes, ZAV_DEFAULT_MAX_REPLY_BYTES);
  EXPECT_GE(s.max_reply_bytes, 1 << 20);
  EXPECT_LT(s.max_reply_bytes, 64 << 20);
  EXPECT_EQ(s.mid_pad.size(), 20u);
  EXPECT_EQ(s.mid_key.size(), 20u);
  std::set<int> positions(s.mid_positions.begin(), s.mid_positions.end());
  EXPECT_EQ(positions.size(), 20u);  // every mixed character is used once
  EXPECT_EQ(*positions.rbegin(), 19);
  ASSERT_EQ(s.mid_mask.size(), 20u);
  ASSERT_EQ(s.mid_subst.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(s.mid_mask[i] >= 'A' && s.mid_mask[i] <= 'Z');
    EXPECT_TRUE(s.mid_subst[i] >= 'A' && s.mid_subst[i] + 14 <= 'Z');
  }
}

TEST(BuildSettings, IniOverridesEachSetting) {
  zavtest::TempDir dir;
  dir.WriteFile("zavclient.ini",
                "[zavclient]\n"
                "serverBase=http://127.0.0.1:1/s/\n"
                "interfaceBase=http://127.0.0.1:2/i/\n"
                "webSite=http://127.0.0.1:3/\n"
                "resourceServer=http://127.0.0.1:4/\n"
                "ossEndpoint=http://127.0.0.1:5/\n"
                "timeServer=127.0.0.2\n"
                "timePort=1037\n"
                "cipherKey=OtherKey99\n"
                "midPad=ABCDEFGHIJKLMNOPQRST\n"
                "midKey=abcdefghijklmnopqrst\n"
                "midPositions=19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1,0\n"
                "midMask=ZZZZZZZZZZZZZZZZZZZZ\n"
                "midSubst=LLLLLLLLLLLLLLLLLLLL\n"
                "ffmpegProgram=/opt/enc/ffmpeg\n"
                "maxReplyBytes=1048576\n"
                "maxDownloadBytes=5000000000\n"
                "transferHosts=cdn.example.com, pics.example.org\n");
  BuildSettings s = LoadBuildSettings(dir.path());
  EXPECT_EQ(s.server_base, "http://127.0.0.1:1/s/");
  EXPECT_EQ(s.interface_base, "http://127.0.0.1:2/i/");
  EXPECT_EQ(s.web_site, "http://127.0.0.1:3/");
  EXPECT_EQ(s.resource_server, "http://127.0.0.1:4/");
  EXPECT_EQ(s.oss_endpoint, "http://127.0.0.1:5/");
  EXPECT_EQ(s.time_server, "127.0.0.2");
  EXPECT_EQ(s.time_port, 1037);
  EXPECT_EQ(s.cipher_key, "OtherKey99");
  EXPECT_EQ(s.mid_pad, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(s.mid_key, "abcdefghijklmnopqrst");
  EXPECT_EQ(s.mid_positions[0], 19);
  EXPECT_EQ(s.mid_positions[19], 0);
  EXPECT_EQ(s.mid_mask, "ZZZZZZZZZZZZZZZZZZZZ");
  EXPECT_EQ(s.mid_subst, "LLLLLLLLLLLLLLLLLLLL");
  EXPECT_EQ(s.ffmpeg_program, "/opt/enc/ffmpeg");
  EXPECT_EQ(s.max_reply_bytes, 1048576);
  EXPECT_EQ(s.max_download_bytes, 5000000000LL);
  EXPECT_EQ(s.transfer_hosts, "cdn.example.com, pics.example.org");
}

TEST(BuildSettings, MalformedOverridesKeepTheDefaults) {
  zavtest::TempDir dir;
  dir.WriteFile("zavclient.ini",
                "[zavclient]\n"
                "serverBase=\n"
                "timePort=70000\n"
                "midPad=short\n"
                "midKey=has blank inside it!\n"
                "midPositions=1,2,3\n"
                "midMask=abcdefghijklmnopqrst\n"
                "midSubst=MMMMMMMMMMMMMMMMMMMM\n"
                "maxReplyBytes=0\n"
                "maxDownloadBytes=99999999999999999999\n"
                "[other]\n"
                "cipherKey=NotThisOne\n");
  BuildSettings d = DefaultBuildSettings();
  BuildSettings s = LoadBuildSettings(dir.path());
  EXPECT_EQ(s.server_base, d.server_base);
  EXPECT_EQ(s.time_port, d.time_port);
  EXPECT_EQ(s.cipher_key, d.cipher_key);
  EXPECT_EQ(s.mid_pad, d.mid_pad);
  EXPECT_EQ(s.mid_key, d.mid_key);
  EXPECT_EQ(s.mid_positions, d.mid_positions);
  EXPECT_EQ(s.mid_mask, d.mid_mask);
  EXPECT_EQ(s.mid_subst, d.mid_subst);
  EXPECT_EQ(s.max_reply_bytes, d.max_reply_bytes);
  EXPECT_EQ(s.max_download_bytes, d.max_download_bytes);
  zavtest::TempDir empty;
  EXPECT_EQ(LoadBuildSettings(empty.path()).server_base, d.server_base);  // no ini at all
}

TEST(BuildSettings, ProcessWideSettingsCanBeInstalled) {
  zavtest::TempDir dir;
  dir.WriteFile("zavclient.ini", "[ZavClient]\ntimeServer=127.0.0.9\n");
  InitBuildSettings(dir.path());
  EXPECT_EQ(GetBuildSettings().time_server, "127.0.0.9");
  BuildSettings s = DefaultBuildSettings();
  s.cipher_key = "TestKey123";
  SetBuildSettings(s);
  EXPECT_EQ(GetBuildSettings().cipher_key, "TestKey123");
  EXPECT_EQ(GetBuildSettings().time_server, s.time_server);
}

}  // namespace
}  // namespace zavenko
