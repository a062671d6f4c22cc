// Settings, keyword, menu, version, application and special-training requests against the
// fake service: the addresses it receives, what lands in the application core, and replies
// that lack, mistype or cut what the client needs.
#include "zavenko/net/settings_requests.h"

#include <functional>

#include "tests/zavenko/net/list_test_fixture.h"

namespace zavtest {
namespace {

using namespace zavenko;

using SettingsRequests = ListTest;

// The lambdas build their request, send it and check the reply, so a case passes only if the
// service accepted what it was sent.
TEST_F(SettingsRequests, EachRequestSendsItsAddress) {
  struct Case {
    std::function<bool()> run;
    // Where one address serves several actions, the action is part of the route and shows up again
    // at the head of the query.
    const char* route;
    const char* query;
  } cases[] = {
      {[&] {
         // Only the user id is set; the os and terminalType parameters are added by the request
         // itself.
         GetConfigRequest r(fake_.BaseUrl());
         r.SetUserId(7);
         return r.ExecuteGet() && r.IsObjectReply();
       },
       "zavInterface/config/getConfig.do", "os=windows&userId=7&terminalType=3"},
      {[&] {
         GetKeyWordRequest r(fake_.BaseUrl());
         r.SetUserId(7);
         return r.ExecuteGet() && r.IsResultOk();
       },
       "index.do?action=getKeyWord", "action=getKeyWord&userId=7"},
      {[&] {
         GetPCMenuRequest r(fake_.BaseUrl());
         r.SetUserId(7);
         return r.ExecuteGet() && r.HasMenu();
       },
       "zavInterface/teacherAction/getPCMenu.do", "userId=7"},
      {[&] {
         TeacherGetVersionRequest r(fake_.BaseUrl());
         // The three UTF-8 bytes E5 BC A0 go out as the two GBK bytes D5 C5. The space becomes %20
         // and the "&" %26, so the name cannot split into a second parameter.
         r.SetParams("510100", "\xE5\xBC\xA0 t&x");
         return r.ExecuteGet() && r.IsResultOk();
       },
       "zavInterface/teacherAction/getVersion.do", "cityId=510100&username=%D5%C5%20t%26x"},
      {[&] {
         // Nothing is set here: client=teacher is a constant part of the query.
         GetVersionRequest r(fake_.BaseUrl());
         return r.ExecuteGet() && r.IsResultOk();
       },
       "index.do?action=getVersion", "action=getVersion&client=teacher"},
      {[&] {
         GetApplyRequest r(fake_.BaseUrl());
         r.SetParam("900007");
         return r.ExecuteGet() && r.IsResultOk();
       },
       "zavIndex.do?action=getApply", "action=getApply&sessionKey=900007"},
      {[&] {
         GetSpecialTrainingListRequest r(fake_.BaseUrl());
         r.SetParams(7, 33);
         return r.ExecuteGet() && r.IsCodeOk();
       },
       "zavInterface/data/getSpecialTrainingList.do", "userId=7&bookId=33"},
  };
  for (const auto& c : cases) {
    // Without this the log would still hold the requests of earlier cases, and the size check
    // below would fail from the second case on.
    fake_.ClearRequests();
    EXPECT_TRUE(c.run()) << c.route;
    auto log = fake_.Requests();
    ASSERT_EQ(log.size(), 1u) << c.route;
    EXPECT_EQ(log[0].route, c.route);
    EXPECT_EQ(log[0].query, c.query);
    EXPECT_TRUE(log[0].proofOk) << c.route;
  }
}

TEST_F(SettingsRequests, ConfigNeedsEveryMemberAndKeepsTheCloudKeysAsSent) {
  FakeConfig config;
  config.appId = "app-\xE4\xB8\xAD";
  store_.SetConfig(config);
  GetConfigRequest r(fake_.BaseUrl());
  r.SetUserId(kUserId);
  ASSERT_TRUE(r.ExecuteGet());
  std::string app_id;
  bool flags[4] = {};
  int types[5] = {};
  // A successful call does two things: it fills the outputs and puts both cloud keys into the
  // application core, where the checks below look for them.
  ASSERT_TRUE(r.GetConfigEx(&app_id, &flags[0], &flags[1], &flags[2], &flags[3], &types[0],
                            &types[1], &types[2], &types[3], &types[4]));
  EXPECT_EQ(app_id, config.appId);
  // The flags alternate and the five types all differ, so two neighbouring outputs swapped by
  // mistake would be noticed.
  EXPECT_TRUE(flags[0] && !flags[1] && flags[2] && !flags[3]);
  EXPECT_EQ(std::vector<int>(types, types + 5), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(runner_->GetStAppKey(), config.stAppKey);
  EXPECT_EQ(runner_->GetStSecretKey(), config.stSecretKey);

  // Without the evaluation types only the short form passes.
  config.withEvalTypes = false;
  // A changed key shows which of the two calls below stores it.
  config.stAppKey = "NEWAPPKEY";
  store_.SetConfig(config);
  GetConfigRequest shorter(fake_.BaseUrl());
  shorter.SetUserId(kUserId);
  ASSERT_TRUE(shorter.ExecuteGet());
  // One variable stands in for all five types: if the failing call wrote even one of them, -7
  // would be gone.
  int untouched = -7;
  EXPECT_FALSE(shorter.GetConfigEx(&app_id, &flags[0], &flags[1], &flags[2], &flags[3], &untouched,
                                   &untouched, &untouched, &untouched, &untouched));
  EXPECT_EQ(untouched, -7);
  // The extended form failed, so the core still has the key of the first reply although the new
  // one had arrived.
  EXPECT_EQ(runner_->GetStAppKey(), "0102030405060708");
  // The same reply is enough for the short form, which does not ask for the types, and now the new
  // key is stored.
  EXPECT_TRUE(shorter.GetConfig(&app_id, &flags[0], &flags[1], &flags[2], &flags[3]));
  EXPECT_EQ(runner_->GetStAppKey(), "NEWAPPKEY");

  // A member missing or mistyped: nothing is set, the stored keys stay.
  for (const char* body :
       {R"({"xfSpeechEvaluationWindowsAppId":"00","xfSpeechEvaluationForTaskEnable":true,
            "xfSpeechEvaluationForActivityEnable":true,"xfSpeechEvaluationForTrainingEnable":true,
            "appEvaluationDebug":true,"stSecretKey":"S"})",
        R"({"xfSpeechEvaluationWindowsAppId":"00","xfSpeechEvaluationForTaskEnable":1,
            "xfSpeechEvaluationForActivityEnable":true,"xfSpeechEvaluationForTrainingEnable":true,
            "appEvaluationDebug":true,"stSecretKey":"S","stAppKey":"A"})",
        R"([])", R"({"xfSpeechEvaluationWindowsAppId":"00",)"}) {
    // The bodies in turn lack stAppKey, send a flag as the number 1 instead of true, are an array,
    // and end early.
    fake_.Script("zavInterface/config/getConfig.do", FakeReply::Json(body));
    GetConfigRequest bad(fake_.BaseUrl());
    ASSERT_TRUE(bad.ExecuteGet());
    std::string id = "unchanged";
    bool flag = false;
    EXPECT_FALSE(bad.GetConfig(&id, &flag, &flag, &flag, &flag)) << body;
    // The first two bodies hold a valid application id, yet it is not handed out: outputs are
    // written only after all members have been checked.
    EXPECT_EQ(id, "unchanged");
    EXPECT_EQ(runner_->GetStAppKey(), "NEWAPPKEY");
    // Here too the first two bodies bring a secret key, "S", which must not be stored without the
    // rest; the two keys change together or not at all.
    EXPECT_EQ(runner_->GetStSecretKey(), config.stSecretKey);
  }
}

// The kind is matched with its case, "V" for a text and "N" for a count. Texts are trimmed and
// lowered, so "  Good Morning " is found as "good morning". A pv of 0 passes and -1 does not,
// while a negative wc is no obstacle. A count must be above 0; "x" is no number, and looking up 0
// shows that it was not stored as one.
TEST_F(SettingsRequests, KeywordsKeepOnlyUsableEntries) {
  struct Case {
    FakeKeyWord word;
    bool by_text;  // stored under the text (else under a count)
    std::string key;
    bool stored;
  } cases[] = {
      {{1, "V", "  Good Morning ", 0, 1, 2, "f"}, true, "good morning", true},
      {{2, "v", "lower kind", 1, 1, 1, "f"}, true, "lower kind", false},
      {{3, "V", "negative pv", -1, 1, 1, "f"}, true, "negative pv", false},
      {{4, "V", "negative wc", 1, 1, -3, "f"}, true, "negative wc", true},
      {{5, "N", "12", 1, 1, 1, "f"}, false, "12", true},
      {{6, "N", "0", 1, 1, 1, "f"}, false, "0", false},
      {{7, "N", "-4", 1, 1, 1, "f"}, false, "-4", false},
      {{8, "N", "x", 1, 1, 1, "f"}, false, "0", false},
  };
  // All entries travel in one list, so an unusable one must be skipped without ending the parse:
  // "12" comes after two that are dropped.
  for (const auto& c : cases) store_.AddKeyWord(c.word);
  GetKeyWordRequest r(fake_.BaseUrl());
  r.SetUserId(kUserId);
  ASSERT_TRUE(r.ExecuteGet());
  ASSERT_TRUE(r.Parse());
  for (const auto& c : cases) {
    std::string key = c.key;
    EvalParams found = c.by_text ? runner_->FindEvalParamsByText(key)
                                 : runner_->FindEvalParamsByWordCount(std::atoi(c.key.c_str()));
    // A lookup without a match returns the default parameters, and that is how an entry that was
    // not stored is recognised.
    EXPECT_EQ(!IsDefaultEvalParams(found), c.stored) << c.word.word;
  }

  // A refused or list-less reply keeps the maps.
  for (const char* body : {R"({"result":true})", R"({"result":true,"resultList":{}})",
                           R"({"result":false,"resultList":[]})", R"({"result":true,"resul)"}) {
    fake_.Script("index.do?action=getKeyWord", FakeReply::Json(body));
    GetKeyWordRequest bad(fake_.BaseUrl());
    ASSERT_TRUE(bad.ExecuteGet());
    // Parse refuses a missing list, a list that is an object, a false result and a cut reply.
    EXPECT_FALSE(bad.Parse()) << body;
    std::string key = "good morning";
    // The keyword of the first reply is still found, so the maps may be emptied only once a new
    // reply has been accepted.
    EXPECT_FALSE(IsDefaultEvalParams(runner_->FindEvalParamsByText(key))) << body;
  }
}

TEST_F(SettingsRequests, MenuTextIsKeptOnlyWhenThereIsOne) {
  // The menu is itself markup with quotes and Chinese text, and it has to come back as one plain
  // string, not as child elements.
  store_.SetMenu("<m a=\"1\">\xE8\x8F\x9C\xE5\x8D\x95</m>");
  GetPCMenuRequest r(fake_.BaseUrl());
  r.SetUserId(kUserId);
  ASSERT_TRUE(r.ExecuteGet());
  std::string text;
  // GetMenu hands the text out and also stores it in the application core, read back below.
  ASSERT_TRUE(r.GetMenu(&text));
  EXPECT_EQ(text, "<m a=\"1\">\xE8\x8F\x9C\xE5\x8D\x95</m>");
  std::string stored;
  ASSERT_TRUE(runner_->GetMenuString(&stored));
  EXPECT_EQ(stored, text);

  for (const char* body : {"<menu></menu>", "<menu/>", "<other>x</other>", "<menu>cut",
                           "<menu><![CDATA[x", "", "{\"menu\":\"x\"}"}) {
    fake_.Script("zavInterface/teacherAction/getPCMenu.do", FakeReply::Text(body));
    GetPCMenuRequest bad(fake_.BaseUrl());
    // Even an empty body counts as a completed transfer; whether there is a menu is decided by
    // GetMenu.
    ASSERT_TRUE(bad.ExecuteGet());
    std::string out;
    EXPECT_FALSE(bad.GetMenu(&out)) << body;
    ASSERT_TRUE(runner_->GetMenuString(&stored));
    // An empty, foreign, unclosed or non-XML reply leaves the last good menu in place.
    EXPECT_EQ(stored, text) << body;
  }
  // Plain text inside the element counts as well.
  fake_.Script("zavInterface/teacherAction/getPCMenu.do", FakeReply::Text("<menu>a&amp;b</menu>"));
  GetPCMenuRequest plain(fake_.BaseUrl());
  ASSERT_TRUE(plain.ExecuteGet());
  ASSERT_TRUE(plain.GetMenu(&text));
  // The entity is decoded, so the caller gets "a&b" and not the escaped form.
  EXPECT_EQ(text, "a&b");
}

TEST_F(SettingsRequests, VersionRepliesNeedTheirTexts) {
  // For the teacher's version forceUpdate must be a text: "0" means no and "2" already means yes.
  // The number 2 has the wrong type and makes the whole reply unusable, as does a false result;
  // both return an empty version.
  struct Case {
    const char* body;
    std::string version;
    // The value expected after the call. In the two unusable replies it is the starting value, not
    // something read from the body.
    bool force;
  } teacher[] = {
      {R"({"result":true,"versionNo":"3","remark":"r","updateUrl":"u","forceUpdate":"0"})", "3",
       false},
      {R"({"result":true,"versionNo":"3","remark":"r","updateUrl":"u","forceUpdate":"2"})", "3",
       true},
      {R"({"result":true,"versionNo":"3","remark":"r","updateUrl":"u","forceUpdate":2})", "", true},
      {R"({"result":false,"versionNo":"3","remark":"r","updateUrl":"u","forceUpdate":"1"})", "",
       true},
  };
  for (const auto& c : teacher) {
    fake_.Script("zavInterface/teacherAction/getVersion.do", FakeReply::Json(c.body));
    TeacherGetVersionRequest r(fake_.BaseUrl());
    ASSERT_TRUE(r.ExecuteGet());
    std::string remark = "-", url = "-";
    // Starting from true makes the "0" case visible as a change to false, and shows that a refused
    // reply leaves the flag alone.
    bool force = true;
    EXPECT_EQ(r.GetVersionInfo(&remark, &url, &force), c.version) << c.body;
    EXPECT_EQ(force, c.force) << c.body;
    // The remark follows the same rule: it keeps its "-" unless a version was returned.
    EXPECT_EQ(remark, c.version.empty() ? "-" : "r");
  }

  FakeVersion v;
  v.force = 1;
  store_.SetVersion(v);
  GetVersionRequest r(fake_.BaseUrl());
  ASSERT_TRUE(r.ExecuteGet());
  std::string remark, url;
  // This request reports the force mark as a number; -1 shows that the 1 below was really written.
  int forcibly = -1;
  EXPECT_EQ(r.GetVersionInfo(&remark, &url, &forcibly), v.versionNo);
  EXPECT_EQ(url, v.updateUrl);
  EXPECT_EQ(forcibly, 1);
  fake_.Script("index.do?action=getVersion",
               FakeReply::Json(R"({"result":true,"versionNo":"4","remark":"","updateUrl":""})"));
  GetVersionRequest without(fake_.BaseUrl());
  ASSERT_TRUE(without.ExecuteGet());
  forcibly = 9;
  // Empty remark and address texts are accepted, and a missing force member does not spoil the
  // version.
  EXPECT_EQ(without.GetVersionInfo(&remark, &url, &forcibly), "4");
  // The output is not reset when the member is missing, so a caller has to give it a starting
  // value of its own.
  EXPECT_EQ(forcibly, 9);
}

TEST_F(SettingsRequests, SpecialTrainingHandsTheWholeReplyBackCompact) {
  store_.SetSpecialTraining(33, R"([ {"id": 1, "name": "专项"} ])");
  GetSpecialTrainingListRequest r(fake_.BaseUrl());
  r.SetParams(kUserId, 33);
  ASSERT_TRUE(r.ExecuteGet());
  std::string text;
  ASSERT_TRUE(r.GetDataJson(&text));
  EXPECT_EQ(text, R"({"code":0,"data":[{"id":1,"name":"专项"}]})");

  for (const char* body : {R"({"code":0,"data":{}})", R"({"code":"0","data":[]})", R"({"code":0})",
                           R"({"code":0,"data":[)"}) {
    // In turn: data is an object, code is the text "0" instead of a number, data is missing, and
    // the reply ends early.
    fake_.Script("zavInterface/data/getSpecialTrainingList.do", FakeReply::Json(body));
    GetSpecialTrainingListRequest bad(fake_.BaseUrl());
    ASSERT_TRUE(bad.ExecuteGet());
    std::string out = "unchanged";
    EXPECT_FALSE(bad.GetDataJson(&out)) << body;
    EXPECT_EQ(out, "unchanged");
  }

  GetApplyRequest stale(fake_.BaseUrl());
  // The service refuses this session: the transfer succeeds, but the result is not ok, so callers
  // have to check both.
  stale.SetParam("1");
  ASSERT_TRUE(stale.ExecuteGet());
  EXPECT_FALSE(stale.IsResultOk());
}

}  // namespace
}  // namespace zavtest
