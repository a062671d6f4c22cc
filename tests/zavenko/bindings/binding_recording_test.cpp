// The browser's recording requests over the layer's test double: which names they claim,
// and the answers to requests that cannot start a capture.
#include "zavenko/bindings/binding_recording.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/testing/test_layer.h"
#include "tests/support/temp_dir.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;

class TestSet : public MessageDelegateSet {
 public:
  TestSet() : MessageDelegateSet(Empty()) {}
};

class RecordingRequests : public ::testing::Test {
 protected:
  RecordingRequests() : browser(new engine::testing::TestBrowser(6)) {
    runner.SetAppDir(dir.path());
    binding_recording::createBindingDelegates(&set);
  }
  bool Send(const std::string& name, const ListValue& args) {
    RefPtr<ProcessMessage> m = ProcessMessage::Create(name);
    *m->GetArgumentList() = args;
    return set.OnProcessMessageReceived(RefPtr<engine::Browser>(browser.get()), m);
  }
  // "name:status|key|browser id|error" of each reply, then cleared.
  std::string Replies() {
    std::string out;
    for (auto& m : browser->sent()) {
      const ListValue& a = m->args();
      out += (out.empty() ? "" : " ; ") + m->GetName() + ":" + a.GetString(0) + "|" +
             a.GetString(1) + "|" + std::to_string(a.GetInt(2)) + "|" + a.GetString(5) + "|" +
             std::to_string(a.GetSize());
    }
    browser->ClearSent();
    return out;
  }

  zavtest::TempDir dir;
  engine::testing::TestTaskBackend tasks;
  ZavRunner runner;  // its pools are not made: no capture can be queued
  TestSet set;
  RefPtr<engine::testing::TestBrowser> browser;
};

TEST_F(RecordingRequests, ClaimsExactNamesOnly) {
  struct Case {
    const char* name;
    bool claimed;
  } cases[] = {{"JsExt.Recording", true},    {"JsExt.RecordingStop", true},
               {"JsExt.Recording#k", false}, {"JsExt.RecordingStop#k", false},
               {"JsExt.RecordingX", false},  {"JsExt.RecordSave", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.claimed, Send(c.name, ListValue())) << c.name;
    browser->ClearSent();
  }
}

TEST_F(RecordingRequests, RequestsThatCannotStartAnswerTheirErrorAtOnce) {
  struct Case {
    const char* what;
    ListValue args;
    std::string replies;
  };
  auto list = [](std::initializer_list<std::pair<int, std::string>> items) {
    ListValue l;
    size_t i = 0;
    for (auto& it : items) {
      if (it.first == 0) l.SetInt(i, std::stoi(it.second));
      if (it.first == 1) l.SetString(i, it.second);
      if (it.first == 2) l.SetDouble(i, std::stod(it.second));
      ++i;
    }
    return l;
  };
  const std::string k = "JsExt.Recording#abc";
  Case cases[] = {
      {"no arguments", ListValue(), "JsExt.Recording:ZAV_ERROR||6|录音参数错误|7"},
      {"length as text", list({{1, "10"}, {1, k}}), (k + ":ZAV_ERROR|" + k + "|6|录音参数错误|7")},
      {"key of another request", list({{0, "10"}, {1, "JsExt.WavUpload#x"}}),
       "JsExt.Recording:ZAV_ERROR|JsExt.WavUpload#x|6|录音参数错误|7"},
      {"no pool", list({{2, "1.5"}, {1, k}}), (k + ":ZAV_ERROR|" + k + "|6|加入录音线程失败|7")},
  };
  for (Case& c : cases) {
    ASSERT_TRUE(Send("JsExt.Recording", c.args)) << c.what;
    EXPECT_EQ(c.replies, Replies()) << c.what;
  }
  // A stop with nothing running changes nothing and answers nothing.
  EXPECT_TRUE(Send("JsExt.RecordingStop", ListValue()));
  EXPECT_EQ("", Replies());
}

}  // namespace
}  // namespace zavenko
