// The dubbing playback page: which video addresses it passes on (the service's own hosts and
// the program's files only), the Base64 title as the shared lists send it, hostile texts,
// and its two templates alike.
#include <gtest/gtest.h>

#include <string>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/pages/dubbing/dubbing_play_address.h"

namespace zavtest {
namespace {

const char kPlayTemplate[] = "<TMPL_VAR _CALLER_>|<TMPL_VAR PLAY_URL>|<TMPL_VAR UNIT_TITLE>";

class DubsharePlay : public PageFixture {
 protected:
  DubsharePlay() {
    runner_.SetServerUrl("http://zav.example.cn/");
    runner_.SetApiUrl("https://API.zav.example.cn:8443/");
  }
  std::string Play(const std::string& query, const char* name = "dubshare_play.tpl") {
    return Render(name, kPlayTemplate, query);
  }
};

TEST_F(DubsharePlay, OnlyTheServicesHostsAndTheProgramsFilesArePlayed) {
  const struct {
    const char* address;
    bool played;
  } cases[] = {
      {"http://zav.example.cn/tracks/a.mp4", true},
      {"https://zav.example.cn/tracks/a.mp4", true},
      {"HTTP://ZAV.example.cn:80/a.mp4", true},
      {"https://api.zav.example.cn:8443/a.mp4", true},
      {"vidavo://webapps/film_wav_dl/a%40b.mp4", true},
      {"vidavo://webapps/unit_zip_dl/131/9901/video.mp4", true},
      {"http://evil.example.com/a.mp4", false},
      {"http://zav.example.cn.evil.com/a.mp4", false},
      {"http://zav.example.cn@evil.com/a.mp4", false},
      {"http://evil.com\\@zav.example.cn/a.mp4", false},
      {"//zav.example.cn/a.mp4", false},
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)//http://zav.example.cn/", false},
      {"file:///etc/passwd", false},
      {"data:video/mp4;base64,AAAA", false},
      {"vidavo://webapps/../7.db", false},
      {"vidavo://webapps/film_wav_dl/%2e%2e/%2e%2e/x.mp4", false},
      {"vidavo://webapps/film_wav_dl/a%2fb.mp4", true},
      {"vidavo://webapps/film_wav_dl/a.mp4?x", false},
      {"vidavo://webapps/a%zz.mp4", false},
      {"vidavo://other/a.mp4", false},
      {"../film_wav_dl/a.mp4", false},
      {"film_wav_dl/a.mp4", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const std::string address = c.address;
    EXPECT_EQ(Play("mp4File" + std::string("=") + address),
              "|" + std::string(c.played ? address : "") + "|")
        << address;
  }
  // Without the parser in between: a NUL inside, and a host no service base has.
  const std::vector<std::string> bases = {"http://zav.example.cn/"};
  EXPECT_FALSE(zavenko::dubbing::IsPlayableDubbingAddress(
      std::string("http://zav.example.cn/a\0.mp4", 28), bases));
  EXPECT_FALSE(zavenko::dubbing::IsPlayableDubbingAddress("http:///a.mp4", {"http:///"}));
}

TEST_F(DubsharePlay, TheTitleIsDecodedFromBase64UpToItsFirstStrangeCharacter) {
  const struct {
    const char* title;
    const char* shown;
  } cases[] = {
      {"UGVwcGFA5bCP5piO", "Peppa@小明"},
      {"UGVwcGFA5Yy/5ZCN", "Peppa@匿名"},
      // The fill characters vanish in the query parser; the decoder needs none.
      {"QUI=", "AB"},
      {"QUI", "AB"},
      // A percent-escaped "/" cuts the title there.
      {"UGVwcGFA5Yy%2F5ZCN", "Peppa@\xe5\x8c"},
      {"*QUI", ""},
      {"Q", ""},
      // A NUL among the decoded bytes ends the title.
      {"QQBC", "A"},
      {"PC9zY3JpcHQ+PGI+", "</script><b>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Play(std::string("caller=dubshare_list&title=") + c.title),
              std::string("dubshare_list||") + c.shown)
        << c.title;
  EXPECT_EQ(Play(""), "||");
}

TEST_F(DubsharePlay, HostileQueriesGiveAPageAndBothTemplatesReadTheSame) {
  const std::string long_title(100000, 'Q');
  const std::string queries[] = {
      "caller=</script><script>alert(1)</script>&mp4File=http://zav.example.cn/a.mp4&title=QUI",
      "title=" + long_title + "&mp4File=" + std::string(100000, 'h'),
      "mp4File=http://zav.example.cn/a.mp4?x=1&title=QUI",
  };
  for (const std::string& query : queries) {
    const std::string watch = Play(query, "pop_dubbing_watch.tpl");
    EXPECT_EQ(watch, Play(query, "dubshare_play.tpl"));
    EXPECT_FALSE(watch.empty());
  }
  EXPECT_EQ(Play(queries[0]), "</script><script>alert(1)</script>|http://zav.example.cn/a.mp4|AB");
  // 100,000 "Q" decode to 75,000 bytes of 0x41 0x04 0x10 repeated.
  EXPECT_EQ(Play(queries[1]).size(), 2 + 75000u);
  // An address with a query of its own falls apart in the parser.
  EXPECT_EQ(Play(queries[2]), "||AB");
}

}  // namespace
}  // namespace zavtest
