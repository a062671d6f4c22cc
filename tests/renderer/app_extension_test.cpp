// The `app` extension in a page: its exact text, the message natives with their conversions,
// payload files, and the refusals (wrong arguments, other addresses).
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "tests/renderer/app_fixture.h"
#include "zavenko/bridge/zav_app_extension.h"

namespace zavenko {
namespace testing {
namespace {

const char kInvalid[] = "throws: Invalid method arguments";
// Frames that do not show the program's own pages never get the object at all.
const char kAbsent[] = "throws: Can't find variable: app";

TEST(AppExtensionText, IsTheFixedText) {
  const std::string& text = AppExtensionText();
  EXPECT_EQ(16366u, text.size());
  EXPECT_EQ(116u, kAppNativeCount);
  EXPECT_EQ(0u, text.find("var app;if (!app)  app = {};(function() {  app.sendMessage = "
                          "function(name, arguments) {"));
  const std::string end = "return getServerUrl();  };})();";
  EXPECT_EQ(text.size() - end.size(), text.rfind(end));
  EXPECT_NE(std::string::npos,
            text.find("  app.downloadUnitZipFileEx = function(unitType, unitId, remotePath, "
                      "paras_ext, callback) {    native function downloadUnitZipFileEx();    "
                      "return downloadUnitZipFileEx(unitType, unitId, remotePath, paras_ext, "
                      "callback);  };"));
  EXPECT_EQ(std::string::npos, text.find('\n'));
}

class AppExtension : public ::testing::Test, public AppFixture {
 protected:
  std::string Sent() {
    auto sent = browser->sent();
    browser->ClearSent();
    std::string out;
    for (auto& m : sent)
      out += (out.empty() ? "" : " | ") + m->GetName() + "(" + DescribeList(m->args()) + ")";
    return out;
  }
};

TEST_F(AppExtension, EveryNativeIsOnTheAppObject) {
  auto page = MainPage();
  EXPECT_EQ("116",
            page->Run("var n=0;for(var k in app)if(typeof app[k]==='function')++n;return n;"));
  // The natives themselves are reachable only through `app`.
  EXPECT_EQ("\"undefined\"", page->Run("return typeof sendMessage;"));
}

TEST_F(AppExtension, SendMessageConvertsTheArguments) {
  struct Case {
    const char* call;
    const char* sent;
  } cases[] = {
      {"app.sendMessage('JsExt.NetOnline')", "JsExt.NetOnline()"},
      {"app.sendMessage('JsExt.SyncTaskList', [1, 2.5, 'a', true, [3], null, {}])",
       "JsExt.SyncTaskList(int:1,double:2.5,string:a,bool:true,[int:3],null,null)"},
      {"app.sendMessage('JsExt.SyncTaskList#k', [undefined, function(){}, -7, 3e9])",
       "JsExt.SyncTaskList#k(null,null,int:-7,double:3e+09)"},
      {"app.sendMessage('JsExt.GetMenu', [])", "JsExt.GetMenu()"},
      {"app.sendMessage('JsExt.GetMenu', 'not an array')", "JsExt.GetMenu()"},
      {"app.sendMessage('JsExt.中文', ['汉字'])", "JsExt.中文(string:汉字)"},
  };
  auto page = MainPage();
  for (const Case& c : cases) {
    EXPECT_EQ("\"undefined\"", page->Run(std::string("return typeof ") + c.call + ";")) << c.call;
    EXPECT_EQ(c.sent, Sent()) << c.call;
  }
}

// A message past the limits is refused before it is sent, with the reason; one at the caps
// goes. Each case is a function body; `m` sends under the name "JsExt.Echo".
TEST_F(AppExtension, MessagePastItsLimitsIsRefusedWithTheReason) {
  struct Case {
    const char* body;
    const char* refusal;  // "" when it is sent
  } cases[] = {
      {"return m(new Array(1000000).fill(7));", "1000000 entries in one list (at most 64)"},
      {"return m(new Array(65).fill(0));", "65 entries in one list (at most 64)"},
      {"return m(new Array(64).fill(0));", ""},
      {"var a = [1]; a.push(a); return m(a);", "lists nested 33 deep (at most 32)"},
      {"var a = [1]; for (var i = 1; i < 32; ++i) a = [a]; return m(a);", ""},
      // 64 entries, each the list itself: the count ends it long before 64 to the 32nd.
      {"var a = []; for (var i = 0; i < 64; ++i) a.push(a); return m(a);",
       "1088 values (at most 1024)"},
      {"var a = []; for (var i = 0; i < 15; ++i) a.push(new Array(64).fill(i)); return m(a);", ""},
      {"return m(['x'.repeat(5 << 20), ['y'.repeat(3 << 20), 'z']]);",
       "texts of 8388609 bytes (at most 8388608)"},
      {"return m(['x'.repeat(5 << 20), ['y'.repeat(3 << 20)]]);", ""},
      {"return m([1, ['ok', 'name\\0../x']]);", "a text holds a NUL"},
      {"return app.sendMessage('JsExt.WavUpload', ['name\\0../x', 1]);", "a text holds a NUL"},
      // A lone surrogate has no UTF-8 form: the text would end before it.
      {"return m(['name\\uD800../x', 1]);", "a text holds a NUL"},
      {"return app.sendMessage('JsExt.Echo\\0#k', []);", "a text holds a NUL"},
      {"return app.sendMessage('JsExt.' + 'x'.repeat(2000), []);",
       "a name of 2006 bytes (at most 1024)"},
      {"return app.sendMessage('JsExt.SaveAudio#k', ['RIFF\\0\\0']);", "a text holds a NUL"},
  };
  auto page = MainPage();
  for (const Case& c : cases) {
    const std::string result = page->Run(
        "var m = function(a) { return app.sendMessage('JsExt.Echo', a); };" + std::string(c.body));
    auto sent = browser->sent();
    browser->ClearSent();
    if (*c.refusal) {
      EXPECT_EQ(std::string(kInvalid) + "; " + c.refusal, result) << c.body;
      EXPECT_TRUE(sent.empty()) << c.body;
    } else {
      EXPECT_EQ("undefined", result) << c.body;
      EXPECT_EQ(1u, sent.size()) << c.body;
    }
  }
}

// A page's million entries cost the renderer one look at the array's length.
TEST_F(AppExtension, MillionEntriesAreRefusedAtOnce) {
  auto page = MainPage();
  EXPECT_EQ("true", page->Run("var a = new Array(1000000).fill('x');"
                              "var t = Date.now();"
                              "try { app.sendMessage('JsExt.Echo', a); } catch (e) {}"
                              "return Date.now() - t < 100;"));
  EXPECT_EQ("", Sent());
}

// Chinese text, emoji (surrogate pairs) and a text at the edge of four-byte characters arrive
// exactly, in a message and through a native and back.
TEST_F(AppExtension, TextsBeyondAsciiArriveExactly) {
  auto page = MainPage();
  page->Run("app.sendMessage('JsExt.Echo', ['中文😀', ['𝄞x\u00e9\u20ac']]);");
  EXPECT_EQ("JsExt.Echo(string:中文😀,[string:𝄞xé€])", Sent());
  EXPECT_EQ("\"中文😀𝄞\"", page->Run("return app.Base64decode(app.Base64encode('中文😀𝄞'));"));
}

// A native given a text with a NUL refuses the call: "name\0../x" never reaches a body as
// "name".
TEST_F(AppExtension, NativesRefuseTextsWithANul) {
  auto page = MainPage();
  for (const char* call :
       {"app.uploadWavFile(1, 'name\\0../x', function() {})", "app.NewPlayList('a\\0b', '')",
        "app.Base64encode('x\\0y')", "app.setMessageCallback('JsExt.A\\0', function() {})",
        "app.downloadUnitZipFile(1, 2, 'units/\\0../x', function() {})"}) {
    EXPECT_EQ(std::string(kInvalid) + "; a text holds a NUL",
              page->Run(std::string("return ") + call + ";"))
        << call;
  }
  EXPECT_EQ("", Sent());
}

TEST_F(AppExtension, MalformedCallsThrowAndSendNothing) {
  auto page = MainPage();
  for (const char* call :
       {"app.sendMessage('')", "app.sendMessage(5)", "app.sendMessage()",
        "app.setMessageCallback('JsExt.A')", "app.setMessageCallback('JsExt.A', 'f')",
        "app.setMessageCallback(1, function(){})", "app.removeMessageCallback()",
        "app.removeMessageCallback(7)"}) {
    EXPECT_EQ(kInvalid, page->Run(std::string("return ") + call + ";")) << call;
  }
  EXPECT_EQ("", Sent());
}

TEST_F(AppExtension, SaveAudioParksThePayloadInAFile) {
  auto page = MainPage();
  std::string payload(100000, 'x');
  payload += "中文";
  page->Run("app.sendMessage('JsExt.SaveAudio#key', [new Array(100001).join('x') + '中文', 5]);");
  auto sent = browser->sent();
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ("JsExt.SaveAudio#key", sent[0]->GetName());
  ASSERT_EQ(1u, sent[0]->args().GetSize());
  const std::string uuid = sent[0]->args().GetString(0);
  EXPECT_TRUE(std::regex_match(uuid, std::regex("[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}")));
  EXPECT_EQ(payload, dir.ReadFile("temp/" + uuid + ".data"));
}

TEST_F(AppExtension, UnwritablePayloadSendsNothing) {
  dir.WriteFile("temp", "a file where the folder should be");
  auto page = MainPage();
  EXPECT_EQ(kInvalid, page->Run("return app.sendMessage('JsExt.SaveAudio', ['data']);"));
  EXPECT_EQ("", Sent());
}

TEST_F(AppExtension, CallbackKeysAreUniqueAndRemovableOnce) {
  auto page = MainPage();
  std::string a = page->Run("return app.setMessageCallback('JsExt.SpeechEval', function(){});");
  std::string b = page->Run("return app.setMessageCallback('JsExt.SpeechEval', function(){});");
  EXPECT_TRUE(std::regex_match(
      a, std::regex("\"JsExt\\.SpeechEval#[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\"")))
      << a;
  EXPECT_NE(a, b);
  EXPECT_EQ("[true,false]", page->Run("var k=" + a +
                                      ";return [app.removeMessageCallback(k), "
                                      "app.removeMessageCallback(k)];"));
}

// Only the program's own pages reach native code, in the main frame or in a frame.
TEST_F(AppExtension, OtherAddressesAreRefused) {
  struct Case {
    const char* url;
    bool served;
  } cases[] = {
      {"http://webapps/rorivivozu/index.html", true},
      {"vidavo://webapps/rorivivozu/index.html", true},
      // Scheme and host ignore letter case, as wherever the program's pages are told apart.
      {"HTTP://WEBAPPS/rorivivozu/", true},
      {"https://www.example.com/vade/index.jsp", false},
      {"http://webapps.example.com/", false},
      {"https://webapps/rorivivozu/", false},
      {"vidavo://webappsx/rorivivozu/", false},
      {"http://127.0.0.1/http://webapps/", false},
      {"about:blank", false},
  };
  int64_t frame_id = 10;
  for (const Case& c : cases) {
    auto page = FramePage(++frame_id, c.url);
    EXPECT_EQ(c.served ? "\"undefined\"" : kAbsent,
              page->Run("return typeof app.sendMessage('JsExt.NetOnline');"))
        << c.url;
    EXPECT_EQ(c.served ? "\"string\"" : kAbsent,
              page->Run("return typeof app.setMessageCallback('JsExt.A', function(){});"))
        << c.url;
    EXPECT_EQ(c.served ? "JsExt.NetOnline()" : "", Sent()) << c.url;
  }
}

// The keys and tokens stay out of reach of a frame of another origin.
TEST_F(AppExtension, NativesRefuseOtherOrigins) {
  runner->SetSessionKey(42);
  auto page = FramePage(99, "https://www.example.com/vade/index.jsp");
  for (const char* call :
       {"app.getSessionKey()", "app.createUuid(1, 2, 3)", "app.getArgToken()",
        "app.downloadUnitZipFile(1, 2, 'p', function(){})", "app.getServerUrl()"})
    EXPECT_EQ(kAbsent, page->Run(std::string("return ") + call + ";")) << call;
  EXPECT_EQ("", Sent());
  EXPECT_EQ("\"42\"", MainPage()->Run("return app.getSessionKey();"));
}

}  // namespace
}  // namespace testing
}  // namespace zavenko
