// Which download addresses pass: the web's schemes only, and only the hosts of the four
// service addresses and of the "transferHosts" setting.
#include "zavenko/net/host_allow_list.h"

#include <gtest/gtest.h>

#include <string>

#include "zavenko/util/build_settings.h"

namespace zavenko {
namespace {

class AllowList : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildSettings s = DefaultBuildSettings();
    s.server_base = "http://Server.Example:8080/app/";
    s.interface_base = "https://api.example/";
    s.resource_server = "http://res.example/";
    s.web_site = "http://www.example/";
    s.transfer_hosts = " cdn.example , Pics.Example.org,,";
    SetBuildSettings(s);
  }
  void TearDown() override { SetBuildSettings(DefaultBuildSettings()); }
};

TEST_F(AllowList, SchemesAndHostsDecide) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"http://server.example:8080/zip/u.zip", true},
      {"http://SERVER.example/other-port.zip", true},  // the port does not matter
      {"https://api.example/x", true},
      {"http://res.example/res/zip/a.zip", true},
      {"http://www.example/img.png", true},
      {"https://cdn.example/a.mp3", true},
      {"http://pics.example.org/p.jpg", true},
      {"http://evil.example/a.zip", false},
      {"http://res.example.evil.example/a.zip", false},
      {"http://evil.example/?http://res.example/", false},
      {"http://res.example@evil.example/a.zip", false},  // user name, other host
      {"ftp://res.example/a.zip", false},
      {"file:///etc/passwd", false},
      {"gopher://res.example/", false},
      {"/zip/a.zip", false},
      {"res.example/a.zip", false},
      {"", false},
      {"http://", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAllowedTransferUrl(c.url), c.allowed) << c.url;
  EXPECT_FALSE(IsAllowedTransferUrl(std::string("http://res.example/a\0.zip", 25)));
  EXPECT_FALSE(IsAllowedTransferUrl("http://res.example/" + std::string(100000, 'a') + "\n"));
}

TEST_F(AllowList, CallerHostsAddToTheSettings) {
  EXPECT_FALSE(IsAllowedTransferUrl("http://oss.example/w/a.zip"));
  EXPECT_TRUE(IsAllowedTransferUrl("http://oss.example/w/a.zip", {"OSS.example"}));
  EXPECT_FALSE(IsAllowedTransferUrl("ftp://oss.example/w/a.zip", {"oss.example"}));
  EXPECT_FALSE(IsAllowedTransferUrl("http://oss.example/", {""}));
  EXPECT_EQ(TransferUrlHost("HTTPS://Mixed.Case.Example:443/x"), "mixed.case.example");
  EXPECT_EQ(AllowedTransferHosts().size(), 6u);
}

}  // namespace
}  // namespace zavenko
