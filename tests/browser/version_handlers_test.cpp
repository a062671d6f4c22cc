// The version requests hand what the server said to the program's own updater: the version
// rule against what the updater recorded, over the layer's test double and the fake service.
#include <gtest/gtest.h>

#include "browser/updater.h"
#include "tests/zavenko/bindings/handler_fixture.h"

namespace zavtest {
namespace {

// The two addresses are the keys under which the fake service's replies are scripted, and by which
// its received requests are looked up.
const char kGeneral[] = "index.do?action=getVersion";
const char kTeacher[] = "zavInterface/teacherAction/getVersion.do";

class Versions : public HandlerTest {
 protected:
  void SetUp() override {
    // The base is set up first here and torn down last below, so the updater is attached only
    // while the base's parts stand.
    HandlerTest::SetUp();
    zavenko::ResetUpdaterForTesting();
    zavenko::InitUpdater();
    runner_->SetUpdateChecker(&updater_);
  }
  void TearDown() override {
    // `updater_` dies with the test object, so the runner must not keep its address.
    runner_->SetUpdateChecker(nullptr);
    HandlerTest::TearDown();
  }
  zavenko::Updater updater_;
};

// The version and address are pasted into the JSON unescaped, so they must hold no quote or
// backslash. The remark holds escaped quotes on purpose: the answer must show them plain.
std::string General(const std::string& version, const std::string& url, int forcibly) {
  return R"({"result":true,"versionNo":")" + version + R"(","remark":"修复 \"a\"","updateUrl":")" +
         url + R"(","isForcibly":)" + std::to_string(forcibly) + "}";
}

TEST_F(Versions, GetVersionOffersANewerVersionToTheUpdater) {
  struct Case {
    const char* version;
    const char* url;
    int forcibly;
    // Whether the updater takes the offer. The page's answer does not depend on it: "v1.9" is
    // reported in full as well.
    bool started;
  } cases[] = {
      {"v2.1", "http://127.0.0.1/feed.xml", 1, true},
      {"v2.1", "http://127.0.0.1/feed.xml", 0, true},
      {"V3.0", "http://127.0.0.1/f", 0, true},
      {"v2.0", "http://127.0.0.1/f", 0, false},
      {"V2.0", "http://127.0.0.1/f", 0, false},
      {"2.5", "http://127.0.0.1/f", 0, true},
      {"3.0", "http://127.0.0.1/f", 0, true},
      {"2.0", "http://127.0.0.1/f", 0, false},
      {"v1.9", "http://127.0.0.1/f", 0, false},
      {"v3", "http://127.0.0.1/f", 0, false},
      {"v2.1", "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + c.url + " " + std::to_string(c.forcibly));
    zavenko::ResetUpdaterForTesting();
    runner_->SetNewVersionInfo(false, "", "");
    fake_.Script(kGeneral, FakeReply::Json(General(c.version, c.url, c.forcibly)));
    // The tag after "#" comes back in front of "=". The fields follow as type and value, so the
    // first row gives b:1, s:v2.1, the remark, the address and i:1.
    EXPECT_EQ(
        Ask("JsExt.GetVersion#v"),
        std::vector<std::string>{"JsExt.GetVersion#v=b:1|s:" + std::string(c.version) +
                                 "|s:修复 \"a\"|s:" + c.url + "|i:" + std::to_string(c.forcibly)});
    const zavenko::UpdaterState state = zavenko::GetUpdaterState();
    EXPECT_EQ(state.started, c.started);
    // One reply leads to one check at most; a refused version is not even counted.
    EXPECT_EQ(state.checks, c.started ? 1 : 0);
    // A forced update is started but not reported as a new version to choose.
    EXPECT_EQ(runner_->HasNewVersion(), c.started && c.forcibly == 0);
    if (c.started) EXPECT_EQ(state.appcast_url, c.url);
  }
}

TEST_F(Versions, RefusedOrIncompleteRepliesOfferNothing) {
  // A reply without a remark still answers b:1, but its version is dropped with the rest: "v9.0"
  // is neither shown nor offered. A refusal and a server error give the same b:0 answer.
  struct Case {
    FakeReply reply;
    const char* answer;
  } cases[] = {
      {FakeReply::Json(R"({"result":false,"versionNo":"v9.0","remark":"","updateUrl":"u"})"),
       "JsExt.GetVersion=b:0|s:|s:|s:|i:0"},
      {FakeReply::Status(500, "busy"), "JsExt.GetVersion=b:0|s:|s:|s:|i:0"},
      {FakeReply::Json(R"({"result":true,"versionNo":"v9.0","updateUrl":"u"})"),
       "JsExt.GetVersion=b:1|s:|s:|s:|i:0"},
  };
  for (const Case& c : cases) {
    zavenko::ResetUpdaterForTesting();
    fake_.Script(kGeneral, c.reply);
    EXPECT_EQ(Ask("JsExt.GetVersion"), std::vector<std::string>{c.answer});
    EXPECT_FALSE(zavenko::GetUpdaterState().started) << c.answer;
  }
}

TEST_F(Versions, CheckVersionAsksForTheUsersCityAndNameAndRepliesOnlyOk) {
  // The "&x=1" would become a parameter of its own if the value were put into the request
  // unescaped; the check for "x" below catches that.
  runner_->SetCurUserCityId("110&x=1");
  runner_->SetCurUserName("张 三");
  fake_.Script(kTeacher, FakeReply::Json(R"({"result":true,"versionNo":"v2.3","remark":"r",)"
                                         R"("updateUrl":"http://127.0.0.1/f","forceUpdate":"0"})"));
  EXPECT_EQ(Ask("JsExt.CheckVersion#c"),
            std::vector<std::string>{"JsExt.CheckVersion#c=b:1|s:|s:|s:|s:|s:|b:0"});
  auto log = fake_.RequestsFor(kTeacher);
  // Asserted, since the next lines read the first entry.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Param("cityId"), "110&x=1");
  EXPECT_FALSE(log[0].HasParam("x"));
  EXPECT_EQ(log[0].Param("username"), "\xD5\xC5 \xC8\xFD");  // GBK on the wire
  EXPECT_TRUE(zavenko::GetUpdaterState().started);
  EXPECT_TRUE(runner_->HasNewVersion());

  zavenko::ResetUpdaterForTesting();
  // The first half left the flag raised. Lowering it here makes the last check of this part tell
  // what the forced reply does.
  runner_->SetNewVersionInfo(false, "", "");
  // Here the force flag is a text, "1", not a number as in the general reply. It still starts the
  // updater without reporting a new version.
  fake_.Script(kTeacher, FakeReply::Json(R"({"result":true,"versionNo":"v2.3","remark":"r",)"
                                         R"("updateUrl":"http://127.0.0.1/f","forceUpdate":"1"})"));
  EXPECT_EQ(Ask("JsExt.CheckVersion"),
            std::vector<std::string>{"JsExt.CheckVersion=b:1|s:|s:|s:|s:|s:|b:0"});
  EXPECT_TRUE(zavenko::GetUpdaterState().started);
  EXPECT_FALSE(runner_->HasNewVersion());

  zavenko::ResetUpdaterForTesting();
  // With the service gone the request fails: b:0, and nothing is offered. This comes last, as no
  // reply can be scripted for use afterwards.
  fake_.Stop();
  EXPECT_EQ(Ask("JsExt.CheckVersion"),
            std::vector<std::string>{"JsExt.CheckVersion=b:0|s:|s:|s:|s:|s:|b:0"});
  EXPECT_FALSE(zavenko::GetUpdaterState().started);
}

}  // namespace
}  // namespace zavtest
