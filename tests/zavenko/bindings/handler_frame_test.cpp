// The frame every request-handler file shares: which names a file claims, the exact argument
// layouts, and a request entered on UI carried to FILE with its typed arguments.
#include "zavenko/bindings/handler_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/test_layer.h"
#include "tests/zavenko/bindings/handler_fixture.h"

namespace zavtest {
namespace {

using zavenko::engine::Browser;
using namespace zavenko::handler_frame;

TEST(HandlerFrame, ClaimRule) {
  struct Case {
    const char* name;
    bool exact_only;
    bool claimed;
  } cases[] = {
      {"JsExt.GetVersion", false, true},
      {"JsExt.GetVersion#", false, true},
      {"JsExt.GetVersion#8f0c-key", false, true},
      {"JsExt.GetVersion##", false, true},
      {"JsExt.GetVersionX", false, false},
      {"JsExt.GetVersion2#k", false, false},
      {"JsExt.GetVersio", false, false},
      {"JsExt.", false, false},
      {"", false, false},
      {"jsext.getversion", false, false},
      {"JsExt.GetVersion", true, true},
      {"JsExt.GetVersion#k", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Claims(c.name, "JsExt.GetVersion", c.exact_only), c.claimed) << c.name;
}

TEST(HandlerFrame, ArgumentLayouts) {
  using V = ValueType;
  struct Case {
    ListValue args;
    std::vector<V> layout;
    bool ok;
  } cases[] = {
      {ListValue(), {}, true},
      {Args(1), {}, false},
      {Args(1), {V::kInt}, true},
      {Args("1"), {V::kInt}, false},
      {Args(1.0), {V::kInt}, false},
      {Args(1, 2), {V::kInt}, false},
      {Args(1, "a"), {V::kInt, V::kString}, true},
      {Args("a", 1), {V::kInt, V::kString}, false},
      {Args("u", "p", true, 2), {V::kString, V::kString, V::kBool, V::kInt}, true},
      {Args("u", "p", 1, 2), {V::kString, V::kString, V::kBool, V::kInt}, false},
      {Args("u", "p", true), {V::kString, V::kString, V::kBool, V::kInt}, false},
  };
  for (const Case& c : cases) {
    bool ok = false;
    switch (c.layout.size()) {
      case 0:
        ok = HasLayout(c.args, {});
        break;
      case 1:
        ok = HasLayout(c.args, {c.layout[0]});
        break;
      case 2:
        ok = HasLayout(c.args, {c.layout[0], c.layout[1]});
        break;
      case 4:
        ok = HasLayout(c.args, {c.layout[0], c.layout[1], c.layout[2], c.layout[3]});
        break;
    }
    EXPECT_EQ(ok, c.ok) << Show(c.args);
  }
}

// A handler of the frame's shape that notes where and with what it ran.
class Probe : public zavenko::BrowserMessageDelegate {
 public:
  void On_Probe(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &Probe::On_Probe, browser, m, carry)) return;
    on_file = zavenko::engine::CurrentlyOn(ThreadId::FILE);
    seen = m->GetName() + "=" + Show(m->args());
    ListValue reply;
    reply.SetBool(0, true);
    Reply(browser, m->GetName(), reply);
  }
  Carry carry = Carry::kArguments;
  bool on_file = false;
  std::string seen;
};

TEST(HandlerFrame, RequestFromUiRunsOnFileWithTheSameTypedArguments) {
  zavenko::engine::testing::TestTaskBackend tasks;
  RefPtr<zavenko::engine::testing::TestBrowser> browser(
      new zavenko::engine::testing::TestBrowser(4));
  RefPtr<Probe> probe(new Probe());
  RefPtr<ProcessMessage> m = ProcessMessage::Create("JsExt.Probe#k1");
  *m->GetArgumentList() = Args(7, "文本\"\\", true, 2.5);
  probe->On_Probe(RefPtr<Browser>(browser.get()), m);
  // Nothing ran on UI; the work waits on FILE.
  EXPECT_EQ(probe->seen, "");
  EXPECT_TRUE(browser->sent().empty());
  EXPECT_EQ(tasks.PendingCount(ThreadId::FILE), 1u);
  // The incoming message may change afterwards: the task has its own copy.
  m->GetArgumentList()->SetInt(0, 99);
  tasks.RunUntilIdle();
  EXPECT_TRUE(probe->on_file);
  EXPECT_EQ(probe->seen, "JsExt.Probe#k1=i:7|s:文本\"\\|b:1|d:2.500000");
  ASSERT_EQ(browser->sent().size(), 1u);
  EXPECT_EQ(browser->sent()[0]->GetName(), "JsExt.Probe#k1");

  // A request without arguments moves with an empty list.
  probe->carry = Carry::kNone;
  probe->On_Probe(RefPtr<Browser>(browser.get()), m);
  tasks.RunUntilIdle();
  EXPECT_EQ(probe->seen, "JsExt.Probe#k1=");

  // Without a browser the work is done and nothing is sent.
  browser->ClearSent();
  probe->On_Probe(nullptr, m);
  tasks.RunUntilIdle();
  EXPECT_TRUE(browser->sent().empty());
}

}  // namespace
}  // namespace zavtest

namespace zavtest {
namespace {

// Every request of these handler files, claimed through the program's own delegate set.
using Claiming = HandlerTest;

TEST_F(Claiming, EachRequestIsClaimedByItsNameAndKeyOnly) {
  const char* requests[] = {"JsExt.NetOnline",
                            "JsExt.GetVersion",
                            "JsExt.CheckVersion",
                            "JsExt.GetIntegrationValue",
                            "JsExt.GetSpecialTrainList",
                            "JsExt.NoticeList",
                            "JsExt.ReadNotice",
                            "JsExt.NetLogin",
                            "JsExt.NetLoginTeacher",
                            "JsExt.ActivityList",
                            "JsExt.ActivityInfo",
                            "JsExt.ActivityHistoryInfo",
                            "JsExt.GetMenu",
                            "JsExt.GetApply"};
  fake_.Stop();  // whatever gets posted fails at once
  for (const char* r : requests) {
    const std::string name = r;
    EXPECT_TRUE(Offer(name)) << name;
    EXPECT_TRUE(Offer(name + "#")) << name;
    EXPECT_TRUE(Offer(name + "#0f1e-key")) << name;
    EXPECT_FALSE(Offer(name + "X")) << name;
    EXPECT_FALSE(Offer(name + "_#k")) << name;
    EXPECT_FALSE(Offer(name.substr(0, name.size() - 1))) << name;
  }
  EXPECT_FALSE(Offer("JsExt.IfcDownload#k"));
  EXPECT_FALSE(Offer("JsExt."));
  EXPECT_FALSE(Offer(""));
  tasks_.RunUntilIdle();
}

}  // namespace
}  // namespace zavtest
