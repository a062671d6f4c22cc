// Page callbacks of `app.setMessageCallback` receiving the browser's replies, their removal
// with the page's context, and the login hand-over into the renderer's runner.
#include <gtest/gtest.h>

#include "tests/renderer/app_fixture.h"
#include "zavenko/bridge/zav_login_info.h"

namespace zavenko {
namespace testing {
namespace {

using engine::ProcessMessage;
using engine::RefPtr;

class CallbackRegistry : public ::testing::Test, public AppFixture {
 protected:
  bool Deliver(const std::string& name, const engine::ListValue& args, int browser_id = 3) {
    RefPtr<ProcessMessage> m = ProcessMessage::Create(name);
    *m->GetArgumentList() = args;
    RefPtr<engine::testing::TestBrowser> target =
        browser_id == 3
            ? browser
            : RefPtr<engine::testing::TestBrowser>(new engine::testing::TestBrowser(browser_id));
    return delegate()->OnProcessMessageReceived(nullptr, target, m);
  }
  static std::string Unquote(const std::string& s) { return s.substr(1, s.size() - 2); }
};

TEST_F(CallbackRegistry, RepliesReachTheirOwnCallbackEveryTime) {
  auto page = MainPage();
  page->Run("this.got=[];");
  std::string a =
      Unquote(page->Run("return app.setMessageCallback('JsExt.SyncTaskList', function(n, args) {"
                        "got.push('a:' + n.split('#')[0] + ':' + JSON.stringify(args)); });"));
  std::string b =
      Unquote(page->Run("return app.setMessageCallback('JsExt.SyncTaskList', function(n, args) {"
                        "got.push('b:' + JSON.stringify(args)); });"));
  engine::ListValue args;
  args.SetInt(0, 1);
  args.SetString(1, "ZAV_OK");
  engine::ListValue nested;
  nested.SetDouble(0, 2.5);
  args.SetList(2, nested);
  EXPECT_FALSE(Deliver(a, args));  // a callback answering nothing lets the message go on
  EXPECT_FALSE(Deliver(a, engine::ListValue()));
  EXPECT_FALSE(Deliver(b, args));
  EXPECT_EQ(
      "[\"a:JsExt.SyncTaskList:[1,\\\"ZAV_OK\\\",[2.5]]\",\"a:JsExt.SyncTaskList:[]\","
      "\"b:[1,\\\"ZAV_OK\\\",[2.5]]\"]",
      page->Run("return got;"));
  // No key, or another browser's reply: no callback of this page.
  EXPECT_FALSE(Deliver("JsExt.SyncTaskList", args));
  EXPECT_FALSE(Deliver(a, args, 4));
  EXPECT_EQ("3", page->Run("return got.length;"));
}

TEST_F(CallbackRegistry, OnlyATrueAnswerStopsTheMessage) {
  struct Case {
    const char* body;
    bool stops;
  } cases[] = {{"return true;", true},
               {"return false;", false},
               {"return 1;", false},
               {"throw new Error('page fault');", false},
               {"", false}};
  auto page = MainPage();
  for (const Case& c : cases) {
    std::string key = Unquote(page->Run(std::string("return app.setMessageCallback('JsExt.A', "
                                                    "function(){") +
                                        c.body + "});"));
    EXPECT_EQ(c.stops, Deliver(key, engine::ListValue())) << c.body;
  }
}

TEST_F(CallbackRegistry, ReleasedContextTakesOnlyItsCallbacks) {
  auto old_page = MainPage();
  auto other = FramePage(9, "vidavo://webapps/rorivivozu/frame.html");
  std::string old_key =
      Unquote(old_page->Run("return app.setMessageCallback('JsExt.A', function(){return true;});"));
  std::string other_key =
      Unquote(other->Run("return app.setMessageCallback('JsExt.A', function(){return true;});"));
  delegate()->OnContextReleased(nullptr, browser, browser->GetMainFrame(), old_page->context());
  old_page->Release();
  EXPECT_FALSE(Deliver(old_key, engine::ListValue()));
  EXPECT_TRUE(Deliver(other_key, engine::ListValue()));
}

TEST_F(CallbackRegistry, LoginInfoFillsTheRunner) {
  engine::ListValue args;
  args.SetString(0,
                 "{\"userId\":42,\"sessionKey\":9007199254740993,\"gradeName\":\"三年级\","
                 "\"userName\":\"王老师\",\"userArea\":\"北京\",\"userCityId\":\"110\","
                 "\"mm\":\"m1@3,m2@12\",\"orderType\":2,\"userMsg\":\"hi\","
                 "\"ossInfoStr\":\"" +
                     OssInfoTextForRenderer("id", "bucket", "work/dir") + "\"}");
  EXPECT_TRUE(Deliver("Process.LoginInfo", args));
  EXPECT_EQ(42, runner->GetCurUserId());
  EXPECT_EQ(9007199254740993ULL, runner->GetSessionKey());
  EXPECT_EQ("三年级", runner->GetCurUserGradeName());
  EXPECT_EQ("王老师", runner->GetCurUserName());
  EXPECT_EQ(2, runner->GetCurUserOrderType());
  EXPECT_EQ(12, runner->GetUserModuleMaskByMId("m2"));
  EXPECT_TRUE(runner->IsLoggedIn());
  OssInfo oss = runner->GetOssInfo();
  EXPECT_EQ("id", oss.accessId);
  EXPECT_EQ(kOssAccessKeyPlaceholder, oss.accessKey);
  EXPECT_EQ("bucket", oss.bucketName);
  EXPECT_EQ("work/dir", oss.workDir);
}

TEST_F(CallbackRegistry, ObjectStorageTextNeedsThreeOrFourParts) {
  struct Case {
    const char* text;
    const char* work_dir;  // null: settings left as they were
  } cases[] = {
      {"a@b@c", ""}, {"a@b@c@d", "d"}, {"a@@b@c", ""}, {"a@b", nullptr}, {"a@b@c@d@e", nullptr}};
  for (const Case& c : cases) {
    runner->SetOssInfo("before", "k", "bk", "wd");
    engine::ListValue args;
    args.SetString(0, std::string("{\"userId\":1,\"mm\":\"\",\"ossInfoStr\":\"") + c.text + "\"}");
    Deliver("Process.LoginInfo", args);
    OssInfo oss = runner->GetOssInfo();
    EXPECT_EQ(c.work_dir ? "a" : "before", oss.accessId) << c.text;
    EXPECT_EQ(c.work_dir ? c.work_dir : "wd", oss.workDir) << c.text;
  }
}

TEST_F(CallbackRegistry, UnreadableLoginInfoChangesNothingButIsTaken) {
  runner->SetCurUserId(5);
  using namespace std::string_literals;
  // Also a text nested deep enough to overflow a recursive parse, and one whose NUL would
  // end the text early for the reader.
  const std::string deep = "{\"userId\":9,\"x\":" + std::string(300000, '[') + "}";
  for (const std::string& text :
       {"not json"s, "[1,2]"s, "{\"userId\":"s, deep, "{\"userId\":9}\0{"s}) {
    engine::ListValue args;
    args.SetString(0, text);
    EXPECT_TRUE(Deliver("Process.LoginInfo", args)) << text.substr(0, 20);
  }
  engine::ListValue wrong;
  wrong.SetInt(0, 7);
  EXPECT_TRUE(Deliver("Process.LoginInfo", wrong));
  EXPECT_EQ(5, runner->GetCurUserId());
}

}  // namespace
}  // namespace testing
}  // namespace zavenko
