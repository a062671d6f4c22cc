// Signing in through "JsExt.NetLogin" and "JsExt.NetLoginTeacher" against the fake service:
// every way of signing in, the server's proof, the user record in the core, "sys.db" and
// "Process.LoginInfo", the notice to the exam-lockdown program, and the refusals.
#include "zavenko/bindings/binding_netlogin.h"

#include <rapidjson/document.h>

#include <chrono>

#include "engine/renderer_start.h"
#include "tests/support/exam_window_receiver.h"
#include "tests/zavenko/bindings/handler_fixture.h"
#include "zavenko/bindings/login_flow.h"
#include "zavenko/bridge/zav_login_info.h"
#include "zavenko/db/database.h"
#include "zavenko/db/record.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_password_store.h"
#include "zavenko/util/json_text.h"

namespace zavtest {
namespace {

const char kUserRoute[] = "index.do?action=checkUserLogin";
const char kTeacherRoute[] = "index.do?action=checkTeacherLogin";

FakeAccount Amy() {
  FakeAccount a;
  a.userName = "amy";
  a.password = "pa\"ss";
  a.token = "HAND-OVER-1";
  a.code = "C7";
  a.userId = 5150;
  a.sessionKey = 18446744073709551000ULL;
  a.userNames = "Amy";
  a.gradeName = "三年级";
  // Quotes, backslashes and control characters survive the trip to the renderer.
  a.area = "北京 \"海淀\" \\ 区\t\x01";
  a.className = "3-1";
  a.cityId = "110";
  a.orderType = "2";
  a.userMsg = "欢迎 \"新\" 用户\\\n";
  a.moduleList = "M_02@1,M_03@0";
  a.ossInfo = "AKID@SECRET-KEY@bucket-1@work/";
  return a;
}

rapidjson::Document Json(const std::string& text) {
  rapidjson::Document doc;
  EXPECT_TRUE(zavenko::ParseJsonText(text, doc)) << text;
  return doc;
}

std::string Text(const rapidjson::Value& v, const char* key) {
  return v.HasMember(key) && v[key].IsString() ? v[key].GetString() : "<missing>";
}

class Login : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    fake_.AddAccount(Amy());
    zavenko::engine::ClearKeptRendererMessages();
    zavenko::engine::SetAllRenderersSender([this](RefPtr<ProcessMessage> m) {
      broadcast_.push_back(m->GetName() + "=" + Show(m->args()));
      return true;
    });
  }
  void TearDown() override {
    zavenko::engine::SetAllRenderersSender(nullptr);
    zavenko::engine::ClearKeptRendererMessages();
    HandlerTest::TearDown();
  }

  // The "Process.LoginInfo" texts kept for web processes started later.
  std::vector<std::string> Kept() {
    std::vector<std::string> out;
    for (auto& m : zavenko::engine::KeptRendererMessages())
      out.push_back(m->GetName() + "=" + Show(m->args()));
    return out;
  }

  int LastLoginUserId() {
    sql::TableHandle t(runner_->GetSysDb()->getHandle(), "zav_system", sql::zav_system_def);
    t.open("");
    sql::Record* row = t.getRecord(0);
    return row ? row->getValue("lastLoginUserId")->asInteger() : -1;
  }

  std::vector<std::string> broadcast_;
};

TEST_F(Login, PasswordSignInTellsTheRendererBeforeTheReply) {
  auto sent = Ask("JsExt.NetLogin#k1", Args("amy", "pa\"ss", true, 0));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], "JsExt.NetLogin#k1=b:1|s:");
  ASSERT_EQ(sent[0].rfind("Process.LoginInfo=s:", 0), 0u) << sent[0];
  rapidjson::Document info = Json(sent[0].substr(strlen("Process.LoginInfo=s:")));
  ASSERT_TRUE(info.IsObject());
  EXPECT_EQ(info["userId"].GetInt(), 5150);
  EXPECT_EQ(info["sessionKey"].GetUint64(), Amy().sessionKey);
  EXPECT_EQ(Text(info, "gradeName"), Amy().gradeName);
  EXPECT_EQ(Text(info, "userName"), "amy");
  EXPECT_EQ(Text(info, "userArea"), "北京 \"海淀\" \\ 区\t\x01");  // trimmed only at its ends
  EXPECT_EQ(Text(info, "userCityId"), "110");
  EXPECT_EQ(Text(info, "mm"), "M_02@1,M_03@0");
  EXPECT_EQ(info["orderType"].GetInt(), 2);
  EXPECT_EQ(Text(info, "userMsg"), Amy().userMsg);
  // The access key stays in this process.
  EXPECT_EQ(Text(info, "ossInfoStr"),
            std::string("AKID@") + zavenko::kOssAccessKeyPlaceholder + "@bucket-1@work/");
  EXPECT_EQ(sent[0].find("SECRET-KEY"), std::string::npos);

  // Every renderer, and every web process started later, gets the same text.
  EXPECT_EQ(broadcast_, std::vector<std::string>{sent[0]});
  EXPECT_EQ(Kept(), std::vector<std::string>{sent[0]});

  EXPECT_EQ(runner_->GetCurUserId(), 5150);
  EXPECT_EQ(runner_->GetSessionKey(), Amy().sessionKey);
  EXPECT_EQ(runner_->GetCurUserName(), "amy");
  EXPECT_EQ(runner_->GetCurUserCityId(), "110");
  EXPECT_TRUE(runner_->IsLoggedIn());
  EXPECT_TRUE(runner_->IsRealTimeEvalMode());  // "M_02@1"
  EXPECT_EQ(runner_->GetOssInfo().accessKey, "SECRET-KEY");
  EXPECT_EQ(LastLoginUserId(), 5150);

  // The remembered password is the one typed, enciphered.
  sql::TableHandle users(runner_->GetSysDb()->getHandle(), "zav_user", sql::zav_user_def);
  users.open("userId == 5150");
  ASSERT_EQ(users.recordCount(), 1);
  const std::string stored = users.getRecord(0)->getValue("pwd")->asString();
  std::string clear;
  ASSERT_TRUE(zavenko::DecipherRememberedPassword(stored, &clear)) << stored;
  EXPECT_EQ(clear, "pa\"ss");

  auto log = fake_.RequestsFor(kUserRoute);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Param("loginType"), "0");
  EXPECT_EQ(fake_.RequestsFor("index.do?action=getKeyWord").size(), 1u);
}

TEST_F(Login, ScoringParametersAreFetchedAndAFailureLeavesNone) {
  fake_.Script("index.do?action=getKeyWord",
               FakeReply::Json(R"({"result":true,"resultList":[{"kid":1,"keyType":"N",)"
                               R"("word":"3","pvValue":0.5,"wvValue":0.25,"wcValue":1,)"
                               R"("formula":"f"}]})"));
  ASSERT_EQ(Ask("JsExt.NetLogin", Args("amy", "pa\"ss", false, 0)).back(), "JsExt.NetLogin=b:1|s:");
  EXPECT_EQ(fake_.RequestsFor("index.do?action=getKeyWord").at(0).Param("userId"), "5150");
  EXPECT_FLOAT_EQ(runner_->FindEvalParamsByWordCount(3).pvValue, 0.5f);
  EXPECT_EQ(runner_->FindEvalParamsByWordCount(3).formula, "f");

  // A second sign-in whose keyword request fails still signs in, without the old values.
  fake_.Script("index.do?action=getKeyWord", FakeReply::Status(500, "busy"));
  ASSERT_EQ(Ask("JsExt.NetLoginTeacher", Args("amy", "pa\"ss", false, 0)).back(),
            "JsExt.NetLoginTeacher=b:1|s:");
  EXPECT_EQ(runner_->FindEvalParamsByWordCount(3).formula, "");
}

TEST_F(Login, RefusalsLeaveNobodySignedIn) {
  struct Case {
    const char* what;
    FakeCheckCode code;
    const char* password;
    const char* message;
  } cases[] = {
      {"wrong password", FakeCheckCode::kGood, "nope", "用户名或密码错误"},
      {"no proof", FakeCheckCode::kMissing, "pa\"ss", "网络连接失败"},
      {"other request", FakeCheckCode::kOtherUuid, "pa\"ss", "网络连接失败"},
      {"other machine", FakeCheckCode::kOtherMachine, "pa\"ss", "网络连接失败"},
      {"extra part", FakeCheckCode::kExtraPart, "pa\"ss", "网络连接失败"},
      {"not hex", FakeCheckCode::kNotHex, "pa\"ss", "网络连接失败"},
      {"a number", FakeCheckCode::kNumber, "pa\"ss", "网络连接失败"},
  };
  for (const Case& c : cases) {
    fake_.SetCheckCode(c.code);
    for (const char* name : {"JsExt.NetLogin", "JsExt.NetLoginTeacher"}) {
      EXPECT_EQ(Ask(name, Args("amy", c.password, false, 0)),
                std::vector<std::string>{std::string(name) + "=b:0|s:" + c.message})
          << c.what << " " << name;
    }
    EXPECT_EQ(runner_->GetCurUserId(), -1) << c.what;
    EXPECT_FALSE(runner_->IsLoggedIn()) << c.what;
  }
  EXPECT_TRUE(broadcast_.empty());
  EXPECT_TRUE(Kept().empty());

  fake_.Stop();
  EXPECT_EQ(Ask("JsExt.NetLogin", Args("amy", "pa\"ss", false, 0)),
            std::vector<std::string>{"JsExt.NetLogin=b:0|s:网络连接失败"});
}

TEST_F(Login, HostileRepliesAreRefusedCleanly) {
  const std::string long_msg(100000, 'm');
  struct Case {
    const char* what;
    std::string body;
    std::string message;
  } cases[] = {
      {"deep nesting", std::string(200000, '['), "网络连接失败"},
      {"NUL in a text", R"({"result":false,"msg":"a\u0000b"})", "网络连接失败"},
      {"cut off", R"({"result":true,"checkCode":")", "网络连接失败"},
      {"not an object", "[1,2]", "网络连接失败"},
      {"long message", R"({"result":false,"msg":")" + long_msg + R"("})", long_msg},
  };
  for (const Case& c : cases) {
    fake_.Script(kUserRoute, FakeReply::Json(c.body));
    EXPECT_EQ(Ask("JsExt.NetLogin", Args("amy", "pa\"ss", false, 0)),
              std::vector<std::string>{"JsExt.NetLogin=b:0|s:" + c.message})
        << c.what;
    EXPECT_EQ(runner_->GetCurUserId(), -1) << c.what;
  }
  EXPECT_TRUE(Kept().empty());
}

TEST_F(Login, HandOverTokenIsUsedOnceEvenWhenRefused) {
  runner_->SetArgToken("HAND-OVER-1");
  EXPECT_EQ(Ask("JsExt.NetLoginTeacher", Args("", "", false, 2)).back(),
            "JsExt.NetLoginTeacher=b:1|s:");
  auto log = fake_.RequestsFor(kTeacherRoute);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Param("loginType"), "1");
  EXPECT_EQ(log[0].Param("token"), "HAND-OVER-1");
  EXPECT_EQ(runner_->GetArgToken(), "");
  EXPECT_EQ(runner_->GetCurUserId(), 5150);

  runner_->SetArgToken("UNKNOWN");
  EXPECT_EQ(Ask("JsExt.NetLogin", Args("amy", "pa\"ss", false, 0)).back(),
            "JsExt.NetLogin=b:0|s:token无效");
  EXPECT_EQ(runner_->GetArgToken(), "");
  // The next attempt is a password sign-in.
  EXPECT_EQ(Ask("JsExt.NetLogin", Args("amy", "pa\"ss", false, 0)).back(), "JsExt.NetLogin=b:1|s:");
  EXPECT_EQ(fake_.RequestsFor(kUserRoute).back().Param("loginType"), "0");
}

TEST_F(Login, SingleSignOnAccountListBecomesAPasswordSignIn) {
  runner_->SetDovToken("HAND-OVER-1");
  EXPECT_EQ(Ask("JsExt.NetLogin", Args("ignored", "ignored", false, 100)).back(),
            "JsExt.NetLogin=b:1|s:");
  auto log = fake_.RequestsFor(kUserRoute);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].Param("loginType"), "2");
  EXPECT_EQ(log[0].Param("token"), "HAND-OVER-1");
  EXPECT_EQ(log[1].Param("loginType"), "0");
  EXPECT_EQ(log[1].Param("userName"), "amy");
  EXPECT_EQ(log[1].Param("pwd"), "pa\"ss");
  EXPECT_EQ(runner_->GetDovToken(), "");
  EXPECT_EQ(runner_->GetCurUserId(), 5150);
}

TEST_F(Login, SingleSignOnTypesAreKeptPerKind) {
  // A token of the second kind answers an account list, which names no signed-in user: only
  // the user sign-in of type 100 goes on from it.
  struct Case {
    const char* name;
    int type;
    size_t requests;
    const char* reply;
  } cases[] = {
      {"JsExt.NetLogin", 7, 1, "b:0|s:网络连接失败"},
      {"JsExt.NetLogin", 102, 1, "b:0|s:网络连接失败"},
      {"JsExt.NetLogin", 100, 2, "b:1|s:"},
      {"JsExt.NetLoginTeacher", 100, 1, "b:0|s:网络连接失败"},
      {"JsExt.NetLoginTeacher", 102, 1, "b:0|s:网络连接失败"},
  };
  for (const Case& c : cases) {
    fake_.ClearRequests();
    runner_->SetDovToken("HAND-OVER-1");
    EXPECT_EQ(Ask(c.name, Args("", "", false, c.type)).back(), std::string(c.name) + "=" + c.reply)
        << c.name << " " << c.type;
    const auto log = fake_.Requests();
    size_t logins = 0;
    for (const auto& q : log)
      if (q.route == kUserRoute || q.route == kTeacherRoute) {
        ++logins;
        if (logins == 1) EXPECT_EQ(q.Param("loginType"), "2") << c.name << " " << c.type;
      }
    EXPECT_EQ(logins, c.requests) << c.name << " " << c.type;
    EXPECT_EQ(runner_->GetDovToken(), "");
  }
}

TEST_F(Login, WrongArgumentsAreDroppedUnanswered) {
  const ListValue cases[] = {ListValue(), Args("amy", "pa\"ss", false), Args("amy", "pa\"ss", 1, 0),
                             Args("amy", 5, false, 0), Args("amy", "pa\"ss", false, 0, 1)};
  for (const ListValue& args : cases) {
    EXPECT_TRUE(Offer("JsExt.NetLogin", args)) << Show(args);
    tasks_.RunUntilIdle();
    EXPECT_TRUE(Sent().empty()) << Show(args);
  }
  EXPECT_TRUE(fake_.RequestsFor(kUserRoute).empty());
}

TEST_F(Login, ExamProgramGetsTheLoginNoticeTeacherSignInSendsNone) {
  ExamWindowReceiver window;
  ASSERT_TRUE(window.listening());
  ASSERT_EQ(Ask("JsExt.NetLogin", Args("amy", "pa\"ss", false, 0)).back(), "JsExt.NetLogin=b:1|s:");
  auto got = window.WaitFor(1, std::chrono::seconds(10));
  ASSERT_EQ(got.size(), 1u);
  ASSERT_GT(got[0].bytes.size(), 12u);
  EXPECT_EQ(got[0].bytes[4], 1);  // the login notice
  std::string text = got[0].bytes.substr(12);
  text.resize(text.find('\0'));
  rapidjson::Document notice = Json(text);
  ASSERT_TRUE(notice.IsObject());
  EXPECT_EQ(notice["userId"].GetInt(), 5150);
  EXPECT_EQ(Text(notice, "userName"), "amy");
  EXPECT_EQ(Text(notice, "accessKey"), "SECRET-KEY");
  EXPECT_EQ(Text(notice, "workDir"), runner_->GetAppDir());
  EXPECT_EQ(Text(notice, "timestamp"), std::to_string(Amy().sessionKey));

  ASSERT_EQ(Ask("JsExt.NetLoginTeacher", Args("amy", "pa\"ss", false, 0)).back(),
            "JsExt.NetLoginTeacher=b:1|s:");
  runner_->WaitForNetChecks();
  EXPECT_EQ(window.WaitFor(2, std::chrono::milliseconds(500)).size(), 1u);
}

}  // namespace
}  // namespace zavtest
