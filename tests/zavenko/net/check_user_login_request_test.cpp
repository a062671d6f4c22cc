// The sign-in requests against the fake: the wire form of both kinds of sign-in, the
// server's proof, the profile getters, the remembered password and the profile rows.
#include "zavenko/net/check_user_login_request.h"

#include <sqlite3.h>

#include <cstdint>
#include <limits>

#include "tests/fake_service/fake_codec.h"
#include "tests/zavenko/net/net_test_fixture.h"
#include "zavenko/db/sql.h"
#include "zavenko/runner/zav_password_store.h"

namespace zavtest {
namespace {

using zavenko::CheckTeacherLoginRequest;
using zavenko::CheckUserLoginRequest;

const char kRoute[] = "index.do?action=checkUserLogin";
const char kTeacherRoute[] = "index.do?action=checkTeacherLogin";

FakeAccount Teacher() {
  FakeAccount a;
  a.userName = "\xE5\xBC\xA0\xE8\x80\x81\xE5\xB8\x88";  // a Chinese name
  a.password = "p&ss w\xC3\xBCrd";  // "&", a blank, a letter outside ASCII that GBK has
  a.token = "TOKEN-1";
  a.code = "C1";
  a.userId = 4242;
  a.sessionKey = 9876543210123ULL;
  a.userNames = "Zhang";
  a.picurl = "http://127.0.0.1/p.png";
  a.gradeName = "g5";
  a.area = "  \xE5\x8C\x97\xE4\xBA\xAC  ";  // blanks round a Chinese place name
  a.className = "5-2";
  a.cityId = "110";
  a.orderType = "12abc";
  a.userMsg = "\xE6\xAC\xA2\xE8\xBF\x8E";
  a.moduleList = "m1,,m2";
  a.ossInfo = "id@key@bucket@http://127.0.0.1:1/work/";
  return a;
}

class SignIn : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    fake_.AddAccount(Teacher());
  }

  sql::Database& SysDb() { return *runner_->GetSysDb(); }

  // The user's zav_user row, or null.
  std::unique_ptr<sql::TableHandle> UserRows(const char* table, const sql::FieldDef* defs) {
    auto t = std::make_unique<sql::TableHandle>(SysDb().getHandle(), table, defs);
    t->open("userId == 4242");
    return t;
  }
};

TEST_F(SignIn, PasswordSignInSendsEncodedValuesAndReadsTheProfile) {
  CheckUserLoginRequest r(fake_.BaseUrl());
  r.SetParams(Teacher().userName, Teacher().password, false, "", 0);
  ASSERT_TRUE(r.ExecuteGet());
  ASSERT_TRUE(r.CheckReply()) << r.GetResponse();

  auto log = fake_.RequestsFor(kRoute);
  ASSERT_EQ(log.size(), 1u);
  const FakeRequest& q = log[0];
  EXPECT_TRUE(q.proofOk);
  EXPECT_EQ(q.Param("userName"), FakeUtf8ToGbk(Teacher().userName));
  EXPECT_NE(q.query.find("&pwd=p%26ss%20w%A8%B9rd&"), std::string::npos) << q.query;
  EXPECT_EQ(q.Param("MACHINEID"), r.machine_id());
  EXPECT_EQ(q.Param("UUID"), r.uuid_text());
  EXPECT_EQ(fake_.Decipher(q.Param("TIMESTAMP")), r.login_time());
  EXPECT_EQ(q.Param("clientVer"), "20");
  EXPECT_EQ(q.Param("loginType"), "0");
  EXPECT_FALSE(q.HasParam("token"));

  EXPECT_EQ(r.GetSessionKey(), 9876543210123ULL);
  EXPECT_EQ(r.GetOssInfo(), "id@key@bucket@http://127.0.0.1:1/work/");
  EXPECT_EQ(r.GetUserId(), 4242);
  EXPECT_EQ(r.GetGradeName(), "g5");
  EXPECT_EQ(r.GetUserName(), Teacher().userName);
  EXPECT_EQ(r.GetArea(), Teacher().area);
  EXPECT_EQ(r.GetCityId(), "110");
  EXPECT_EQ(r.GetOrderType(), 12);
  EXPECT_EQ(r.GetUserMsg(), Teacher().userMsg);  // deciphered GBK, handed out as UTF-8
  EXPECT_EQ(r.GetModuleList(), (std::vector<std::string>{"m1", "m2"}));
  EXPECT_EQ(r.GetModuleListText(), "m1,,m2");
  EXPECT_EQ(r.GetMsg(), "");
}

TEST_F(SignIn, OnlyTheRequestsOwnEncipheredProofIsAccepted) {
  struct Case {
    FakeCheckCode mode;
    bool ok;
  } cases[] = {
      {FakeCheckCode::kGood, true},       {FakeCheckCode::kMissing, false},
      {FakeCheckCode::kOtherUuid, false}, {FakeCheckCode::kOtherMachine, false},
      {FakeCheckCode::kExtraPart, false}, {FakeCheckCode::kNotHex, false},
      {FakeCheckCode::kNumber, false},
  };
  for (const auto& c : cases) {
    fake_.SetCheckCode(c.mode);
    CheckUserLoginRequest user(fake_.BaseUrl());
    CheckTeacherLoginRequest teacher(fake_.BaseUrl());
    for (CheckUserLoginRequest* r : {&user, static_cast<CheckUserLoginRequest*>(&teacher)}) {
      r->SetParams(Teacher().userName, Teacher().password, false, "", 0);
      ASSERT_TRUE(r->ExecuteGet());
      EXPECT_EQ(r->CheckReply(), c.ok) << static_cast<int>(c.mode);
      if (!c.ok) {
        EXPECT_EQ(r->GetSessionKey(), 0u);
        EXPECT_EQ(r->GetUserId(), 0);
        EXPECT_EQ(r->GetOssInfo(), "");
        EXPECT_EQ(r->GetGradeName(), "");
        EXPECT_TRUE(r->GetModuleList().empty());
      }
      EXPECT_EQ(r->SaveUserInfo(), c.ok);
    }
  }
  sql::TableHandle users(runner_->GetSysDb()->getHandle(), "zav_user", sql::zav_user_def);
  users.open();
  EXPECT_EQ(users.recordCount(), 1);  // only the proven replies wrote a row
}

TEST_F(SignIn, RefusalCarriesTheServersMessage) {
  CheckUserLoginRequest r(fake_.BaseUrl());
  r.SetParams(Teacher().userName, "wrong", false, "", 0);
  ASSERT_TRUE(r.ExecuteGet());
  EXPECT_FALSE(r.CheckReply());
  EXPECT_EQ(r.GetMsg(),
            "\xE7\x94\xA8\xE6\x88\xB7\xE5\x90\x8D\xE6\x88\x96\xE5\xAF\x86\xE7\xA0"
            "\x81\xE9\x94\x99\xE8\xAF\xAF");  // 用户名或密码错误
  EXPECT_EQ(r.GetSessionKey(), 0u);
}

TEST_F(SignIn, TokenKindDecidesTheQuery) {
  struct Case {
    const char* token;
    int type;
    const char* login_type;
    bool names_empty;
  } cases[] = {
      {"TOKEN-1", 1, "1", true},
      {"TOKEN-1", 100, "2", true},
      {"", 1, "0", false},
      {"TOKEN-1", 0, "0", false},
  };
  for (const auto& c : cases) {
    fake_.ClearRequests();
    CheckUserLoginRequest r(fake_.BaseUrl());
    r.SetParams("someone", "secret", false, c.token, c.type);
    ASSERT_TRUE(r.ExecuteGet());
    auto log = fake_.RequestsFor(kRoute);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Param("loginType"), c.login_type) << c.type;
    EXPECT_EQ(log[0].Param("userName").empty(), c.names_empty) << c.type;
    EXPECT_EQ(log[0].Param("pwd").empty(), c.names_empty) << c.type;
    EXPECT_EQ(log[0].HasParam("token"), c.names_empty) << c.type;
    EXPECT_NE(log[0].query.find("&clientVer=20"), std::string::npos);
  }
}

TEST_F(SignIn, TokenAccountListThenPasswordOnTheSameObject) {
  CheckUserLoginRequest r(fake_.BaseUrl());
  r.SetParams("", "", false, "TOKEN-1", 100);
  ASSERT_TRUE(r.ExecuteGet());
  std::string name = "unchanged", pwd_hex, code;
  ASSERT_TRUE(r.ParseUserList(name, pwd_hex, code));
  EXPECT_EQ(name, Teacher().userName);
  EXPECT_EQ(code, "C1");
  const std::string pwd = FakeGbkToUtf8(fake_.Decipher(pwd_hex));
  EXPECT_EQ(pwd, Teacher().password);

  r.SetParams(name, pwd, false, "", 1);
  ASSERT_TRUE(r.ExecuteGet());
  // ParseUserList kept the request's document empty, so the second reply is checked.
  EXPECT_TRUE(r.CheckReply());
  EXPECT_EQ(r.GetUserId(), 4242);
  auto log = fake_.RequestsFor(kRoute);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].Param("UUID"), log[1].Param("UUID"));
}

TEST_F(SignIn, UserListIsRefusedWithoutAnArrayOfAccounts) {
  for (const char* body : {R"({"result":true,"userList":[]})", R"({"result":true})",
                           R"({"result":false,"userList":[{"username":"a"}]})",
                           R"({"result":true,"userList":{"username":"a"}})", "[]"}) {
    fake_.Script(kRoute, FakeReply::Json(body));
    CheckUserLoginRequest r(fake_.BaseUrl());
    r.SetParams("", "", false, "T", 2);
    ASSERT_TRUE(r.ExecuteGet());
    std::string a = "a0", b = "b0", c = "c0";
    EXPECT_FALSE(r.ParseUserList(a, b, c)) << body;
    EXPECT_EQ(a + b + c, "a0b0c0") << body;
  }
}

TEST_F(SignIn, TeacherSignInLeavesSignAndUuidEvenWithoutAHandle) {
  std::vector<CURL*> held;
  while (CURL* h = runner_->AcquireCurlHandle()) held.push_back(h);
  CheckTeacherLoginRequest r(fake_.BaseUrl());
  r.SetParams(Teacher().userName, Teacher().password, false, "", 0);
  EXPECT_FALSE(r.ExecuteGet());
  EXPECT_EQ(runner_->GetLoginUuid(), r.uuid_text());
  EXPECT_EQ(fake_.Decipher(runner_->GetLoginSign()),
            "@3@2.0@" + r.login_time() + "@" + r.uuid_text());
  for (CURL* h : held) runner_->ReleaseCurlHandle(h);
  ASSERT_TRUE(r.ExecuteGet());
  EXPECT_TRUE(r.CheckReply());
  EXPECT_EQ(fake_.RequestsFor(kTeacherRoute).size(), 1u);
}

// A reply the test writes itself, with this request's valid proof.
FakeReply ProvenReply(const FakeRequest& q, FakeService& svc, const std::string& members) {
  return FakeReply::Json("{\"result\":true,\"checkCode\":\"" +
                         svc.Encipher(q.Param("MACHINEID") + "@" + q.Param("UUID")) + "\"" +
                         members + "}");
}

TEST_F(SignIn, MistypedOrOversizedMembersGiveDefaults) {
  struct Case {
    const char* members;
    uint64_t session_key;
    int user_id;
    bool saved;
  } cases[] = {
      {R"(,"sessionKey":"123","user_info":{"userId":"5"})", 0, 0, false},
      {R"(,"sessionKey":18446744073709551615)", std::numeric_limits<uint64_t>::max(), 0, false},
      {R"(,"sessionKey":-1,"user_info":{"userId":1099511627776,"username":"a","userNames":"",)"
       R"("pwd":"","picurl":"","gradeName":"","area":"","className":""})",
       0, 0, false},  // an id beyond 32 bits would alias another user's rows
      {R"(,"sessionKey":2,"user_info":{"userId":0,"username":"a","userNames":"",)"
       R"("pwd":"","picurl":"","gradeName":"","area":"","className":""})",
       2, 0, false},  // no user has the id 0: it is what "no user" reads as
      {R"(,"sessionKey":2,"user_info":{"userId":-4,"username":"a","userNames":"",)"
       R"("pwd":"","picurl":"","gradeName":"","area":"","className":""})",
       2, 0, false},
      {R"(,"sessionKey":1.5,"user_info":{"userId":77,"username":"a","userNames":"",)"
       R"("pwd":"","picurl":"","gradeName":"","area":"","className":5})",
       0, 77, false},  // one profile text of the wrong type
      {R"(,"sessionKey":3,"user_info":[1])", 3, 0, false},
  };
  for (const auto& c : cases) {
    const std::string members = c.members;
    fake_.Override(kRoute, [members](const FakeRequest& q, FakeService& svc) {
      return ProvenReply(q, svc, members);
    });
    CheckUserLoginRequest r(fake_.BaseUrl());
    r.SetParams("a", "b", false, "", 0);
    ASSERT_TRUE(r.ExecuteGet());
    ASSERT_TRUE(r.CheckReply()) << c.members;
    EXPECT_EQ(r.GetSessionKey(), c.session_key) << c.members;
    EXPECT_EQ(r.GetUserId(), c.user_id) << c.members;
    EXPECT_EQ(r.SaveUserInfo(), c.saved) << c.members;
  }
  sql::TableHandle users(runner_->GetSysDb()->getHandle(), "zav_user", sql::zav_user_def);
  users.open();
  EXPECT_EQ(users.recordCount(), 0);
}

TEST_F(SignIn, ProfileRowsAreInsertedThenUpdatedKeepingStamps) {
  {
    CheckUserLoginRequest first(fake_.BaseUrl());
    first.SetParams(Teacher().userName, Teacher().password, false, "", 0);
    ASSERT_TRUE(first.ExecuteGet());
    ASSERT_TRUE(first.SaveUserInfo());
  }
  auto users = UserRows("zav_user", sql::zav_user_def);
  ASSERT_EQ(users->recordCount(), 1);
  sql::Record* row = users->getRecord(0);
  EXPECT_EQ(row->getValue("username")->asString(), Teacher().userName);
  EXPECT_EQ(row->getValue("area")->asString(), "\xE5\x8C\x97\xE4\xBA\xAC");  // trimmed
  EXPECT_EQ(row->getValue("pwd")->asString(), "");  // not remembered: no password kept
  EXPECT_FALSE(row->getValue("isRememberMe")->asBool());
  EXPECT_EQ(row->getValue("curBookId")->asInteger(), 0);
  EXPECT_FALSE(row->getValue("taskListTimeStamp")->isNull());
  EXPECT_EQ(row->getValue("testHistoryTimeStamp")->asString(), "");
  auto ext = UserRows("zav_user_ext", sql::zav_user_ext_def);
  ASSERT_EQ(ext->recordCount(), 1);
  EXPECT_EQ(ext->getRecord(0)->getValue("curBookExtId")->asInteger(), 0);
  EXPECT_TRUE(ext->getRecord(0)->getValue("bookExerciseTimeStamp")->isNull());

  // A sync stamp and a book choice of the user, then a remembered sign-in with a new profile.
  row->setString("taskListTimeStamp", "S1");
  row->setInteger("curBookId", 31);
  ASSERT_TRUE(users->updateRecord(row));
  FakeAccount changed = Teacher();
  changed.gradeName = "g6";
  fake_.AddAccount(changed);  // the fake answers with the first match: same credentials
  fake_.Override(kRoute, [changed](const FakeRequest& q, FakeService& svc) {
    return ProvenReply(q, svc,
                       ",\"user_info\":{\"userId\":4242,\"username\":\"" + changed.userName +
                           "\",\"userNames\":\"Z2\",\"pwd\":\"server-copy" +
                           "\",\"picurl\":\"\",\"gradeName\":\"g6\",\"area\":\"A\","
                           "\"className\":\"c\"}");
  });
  CheckUserLoginRequest second(fake_.BaseUrl());
  second.SetParams(Teacher().userName, Teacher().password, true, "", 0);
  ASSERT_TRUE(second.ExecuteGet());
  ASSERT_TRUE(second.SaveUserInfo());

  users = UserRows("zav_user", sql::zav_user_def);
  ASSERT_EQ(users->recordCount(), 1);
  row = users->getRecord(0);
  EXPECT_EQ(row->getValue("gradeName")->asString(), "g6");
  EXPECT_EQ(row->getValue("userNames")->asString(), "Z2");
  EXPECT_TRUE(row->getValue("isRememberMe")->asBool());
  EXPECT_EQ(row->getValue("taskListTimeStamp")->asString(), "S1");
  EXPECT_EQ(row->getValue("curBookId")->asInteger(), 31);
  const std::string stored = row->getValue("pwd")->asString();
  EXPECT_NE(stored, Teacher().password);
  EXPECT_TRUE(zavenko::IsRememberedPasswordForm(stored));
  std::string clear;
  ASSERT_TRUE(zavenko::DecipherRememberedPassword(stored, &clear));
  EXPECT_EQ(clear, Teacher().password);
  EXPECT_EQ(UserRows("zav_user_ext", sql::zav_user_ext_def)->recordCount(), 1);

  // The stored form signs in again: the request sends the clear password.
  fake_.ClearScripts();
  CheckUserLoginRequest again(fake_.BaseUrl());
  again.SetParams(Teacher().userName, stored, true, "", 0);
  ASSERT_TRUE(again.ExecuteGet());
  EXPECT_TRUE(again.CheckReply());
}

TEST_F(SignIn, LostSessionKeyIsRecoveredWithThePasswordSignIn) {
  zavenko::InstallSessionRelogin();
  runner_->SetReloginCredentials(Teacher().userName, Teacher().password, false);
  runner_->SetNetOnLine(true);
  runner_->SetSessionKey(0);
  EXPECT_EQ(runner_->GetSessionKey(), 9876543210123ULL);
  EXPECT_EQ(fake_.RequestsFor(kRoute).size(), 1u);
}

}  // namespace
}  // namespace zavtest

namespace zavtest {
namespace {

TEST_F(SignIn, OversizedProfileIsNotStored) {
  // A proven reply whose user name is 64 MiB long, made by the fake as it is sent.
  fake_.Override(kRoute, [](const FakeRequest& req, FakeService& svc) {
    const std::string head = R"({"result":true,"msg":"","checkCode":")" +
                             svc.Encipher(req.Param("MACHINEID") + "@" + req.Param("UUID")) +
                             R"(","sessionKey":1,"user_info":{"userId":4242,"username":")";
    FakeReply r = FakeReply::Json(head + R"(","userNames":"","pwd":"","picurl":"",)" +
                                  R"("gradeName":"","area":"","className":""}})");
    r.fillAt = head.size();
    r.fillBytes = uint64_t{64} << 20;
    return r;
  });
  CheckUserLoginRequest request(fake_.BaseUrl());
  request.SetParams(Teacher().userName, Teacher().password, false, "", 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(request.ExecuteGet());
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(request.SaveUserInfo());
  EXPECT_EQ(UserRows("zav_user", sql::zav_user_def)->recordCount(), 0);
}

TEST_F(SignIn, ProfileIsWrittenWholeOrNotAtAll) {
  // Without its extension table the second row cannot be written: the first must not stay.
  ASSERT_EQ(sqlite3_exec(SysDb().getHandle(), "DROP TABLE zav_user_ext", nullptr, nullptr, nullptr),
            SQLITE_OK);
  CheckUserLoginRequest request(fake_.BaseUrl());
  request.SetParams(Teacher().userName, Teacher().password, false, "", 0);
  ASSERT_TRUE(request.ExecuteGet());
  EXPECT_FALSE(request.SaveUserInfo());
  EXPECT_EQ(UserRows("zav_user", sql::zav_user_def)->recordCount(), 0);
  EXPECT_NE(sqlite3_get_autocommit(SysDb().getHandle()), 0) << "the connection stays usable";
}

}  // namespace
}  // namespace zavtest
