// The query router's two halves over the layer's test double, with real JavaScript in the
// page: ids, argument checks, answers, persistent queries and every way a query is cancelled.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "tests/renderer/router_fixture.h"

namespace zavenko {
namespace testing {
namespace {

TEST(RouterIds, WrapLikeUnsignedAndSkipZero) {
  struct Case {
    int32_t before, after;
  } cases[] = {{0, 1}, {1, 2}, {INT32_MAX, INT32_MIN}, {-2, -1}, {-1, 1}};
  for (const Case& c : cases) {
    int32_t counter = c.before;
    EXPECT_EQ(c.after, NextRouterId(&counter)) << c.before;
  }
  int64_t wide = -1;
  EXPECT_EQ(1, NextRouterId(&wide));
  wide = INT64_MAX;
  EXPECT_EQ(INT64_MIN, NextRouterId(&wide));
}

class Router : public ::testing::Test, public RouterFixture {};

TEST_F(Router, FirstQuerySendsItsEightArguments) {
  EXPECT_EQ("1", page->Run("return zavQuery({request:'Book.SetUserCurBook'});"));
  ASSERT_EQ(1u, renderer_view->sent().size());
  auto m = renderer_view->sent()[0];
  EXPECT_EQ("zavQueryMsg", m->GetName());
  const engine::ListValue& a = m->args();
  ASSERT_EQ(8u, a.GetSize());
  EXPECT_EQ(1, a.GetInt(0));  // the test double's main frame is frame 1
  EXPECT_EQ(0, a.GetInt(1));
  EXPECT_TRUE(a.GetBool(2));
  EXPECT_EQ(1, a.GetInt(3));
  EXPECT_EQ(1, a.GetInt(4));
  EXPECT_EQ("Book.SetUserCurBook", a.GetString(5));
  EXPECT_FALSE(a.GetBool(6));
  EXPECT_EQ(engine::ValueType::kString, a.GetType(7));
  EXPECT_EQ("", a.GetString(7));
  EXPECT_EQ("2", page->Run("return zavQuery({request:'a', parameters:'{\"x\":1}'});"));
}

TEST_F(Router, MalformedCallsThrowAndSendNothing) {
  const std::string member = "Invalid arguments; object member '";
  struct Case {
    const char* call;
    std::string error;
  } cases[] = {
      {"zavQuery('x')", "Invalid arguments; expecting a single object"},
      {"zavQuery()", "Invalid arguments; expecting a single object"},
      {"zavQuery({request:'a'},{request:'b'})", "Invalid arguments; expecting a single object"},
      {"zavQuery({})", member + "request' is required and must have type string"},
      {"zavQuery({request:5})", member + "request' is required and must have type string"},
      {"zavQuery({request:'a',onSuccess:1})", member + "onSuccess' must have type function"},
      {"zavQuery({request:'a',onFailure:'f'})", member + "onFailure' must have type function"},
      {"zavQuery({request:'a',persistent:1})", member + "persistent' must have type boolean"},
      {"zavQuery({request:'a',parameters:{}})", member + "parameters' must have type string"},
      // Texts the browser would get cut, or would refuse without an answer.
      {"zavQuery({request:'Book.SetUserCurBook\\0x'})", "Invalid arguments; a text holds a NUL"},
      {"zavQuery({request:'a',parameters:'{\"n\":\"name\\0../x\"}'})",
       "Invalid arguments; a text holds a NUL"},
      {"zavQuery({request:'a',parameters:'\\uDC00'})", "Invalid arguments; a text holds a NUL"},
      {"zavQuery({request:'a',parameters:'x'.repeat(100 << 20)})",
       "Invalid arguments; texts of 104857601 bytes (at most 8388608)"},
      {"zavQueryCancel('1')", "Invalid arguments; expecting a single integer"},
      {"zavQueryCancel(1.5)", "Invalid arguments; expecting a single integer"},
  };
  for (const Case& c : cases)
    EXPECT_EQ("throws: " + c.error, page->Run(std::string("return ") + c.call + ";")) << c.call;
  EXPECT_TRUE(renderer_view->sent().empty());
}

TEST_F(Router, FunctionsCannotBeReplacedListedOrDeleted) {
  EXPECT_EQ("[\"function\",false,\"function\"]",
            page->Run("zavQuery=1;delete this.zavQueryCancel;"
                      "return [typeof zavQuery, Object.keys(this).indexOf('zavQuery')>=0,"
                      "typeof zavQueryCancel];"));
}

TEST_F(Router, WithoutHandlerEveryQueryFailsAtOnce) {
  page->Run("zavQuery({request:'a', onSuccess:ok, onFailure:fail});");
  Pump();
  EXPECT_EQ("[\"fail:-1:The query has been canceled\"]", page->Run("return log;"));
  EXPECT_EQ(0, renderer->GetPendingCount(nullptr, nullptr));
}

TEST_F(Router, HandlerAnswerReachesThePageOnce) {
  RecordingQueryHandler handler;
  browser->AddHandler(&handler, false);
  page->Run("zavQuery({request:'Score.SaveEvalScore', parameters:'{}', onSuccess:ok});");
  Pump();
  ASSERT_EQ(1u, handler.queries.size());
  EXPECT_EQ("Score.SaveEvalScore", handler.queries[0].request);
  EXPECT_EQ("{}", handler.queries[0].parameters);
  EXPECT_TRUE(handler.queries[0].has_frame);
  handler.queries[0].callback->Success("first");
  handler.queries[0].callback->Success("second");
  handler.queries[0].callback->Failure(3, "late");
  Pump();
  EXPECT_EQ("[\"ok:first\"]", page->Run("return log;"));
  EXPECT_EQ(0, browser->GetPendingCount(nullptr, nullptr));
  EXPECT_EQ(0, renderer->GetPendingCount(nullptr, nullptr));
  browser->RemoveHandler(&handler);
}

TEST_F(Router, AnswerGivenInsideOnQueryArrives) {
  RecordingQueryHandler handler;
  handler.answer_at_once = true;
  browser->AddHandler(&handler, false);
  page->Run("zavQuery({request:'a', onSuccess:ok});");
  Pump();
  EXPECT_EQ("[\"ok:at once\"]", page->Run("return log;"));
  browser->RemoveHandler(&handler);
}

TEST_F(Router, PersistentQueryTakesManyAnswersUntilFailure) {
  RecordingQueryHandler handler;
  browser->AddHandler(&handler, false);
  page->Run("zavQuery({request:'a', persistent:true, onSuccess:ok, onFailure:fail});");
  Pump();
  ASSERT_EQ(1u, handler.queries.size());
  EXPECT_TRUE(handler.queries[0].persistent);
  auto cb = handler.queries[0].callback;
  for (const char* r : {"1", "2", "3"}) cb->Success(r);
  cb->Failure(-5, "done");
  cb->Success("ignored");
  Pump();
  EXPECT_EQ("[\"ok:1\",\"ok:2\",\"ok:3\",\"fail:-5:done\"]", page->Run("return log;"));
  EXPECT_EQ(0, renderer->GetPendingCount(nullptr, nullptr));
  browser->RemoveHandler(&handler);
}

TEST_F(Router, FailureWithoutOnFailureSettlesQuietly) {
  RecordingQueryHandler handler;
  browser->AddHandler(&handler, false);
  page->Run("zavQuery({request:'a', onSuccess:ok});");
  Pump();
  handler.queries[0].callback->Failure(-1, "no");
  Pump();
  EXPECT_EQ("[]", page->Run("return log;"));
  EXPECT_EQ(0, renderer->GetPendingCount(nullptr, nullptr));
  browser->RemoveHandler(&handler);
}

TEST_F(Router, AnswerFromAnotherThreadMovesToUi) {
  RecordingQueryHandler handler;
  browser->AddHandler(&handler, false);
  page->Run("zavQuery({request:'a', onSuccess:ok});");
  Pump();
  tasks.SetCurrentThread(ThreadId::FILE);
  handler.queries[0].callback->Success("from file");
  EXPECT_TRUE(browser_view->sent().empty());
  EXPECT_EQ(1u, tasks.PendingCount(ThreadId::UI));
  Pump();
  EXPECT_EQ("[\"ok:from file\"]", page->Run("return log;"));
  browser->RemoveHandler(&handler);
}

TEST_F(Router, CancelFromThePage) {
  RecordingQueryHandler handler;
  browser->AddHandler(&handler, false);
  EXPECT_EQ("false", page->Run("return zavQueryCancel(0);"));
  EXPECT_EQ("false", page->Run("return zavQueryCancel(42);"));
  EXPECT_TRUE(renderer_view->sent().empty());
  page->Run("this.id=zavQuery({request:'a', onSuccess:ok, onFailure:fail});");
  Pump();
  EXPECT_EQ("true", page->Run("return zavQueryCancel(id);"));
  EXPECT_EQ("false", page->Run("return zavQueryCancel(id);"));
  Pump();
  EXPECT_EQ(std::vector<int64_t>{handler.queries[0].id}, handler.canceled);
  handler.queries[0].callback->Success("too late");
  Pump();
  // Neither the handler's late answer nor a cancellation notice reaches the page.
  EXPECT_EQ("[]", page->Run("return log;"));
  EXPECT_EQ(std::vector<std::string>{"zavQueryCancelMsg"}, Names({to_browser.back()}));
  browser->RemoveHandler(&handler);
}

TEST_F(Router, ReleasedContextCancelsItsQueriesWithOneMessage) {
  RecordingQueryHandler handler;
  browser->AddHandler(&handler, false);
  auto child_frame = renderer_view->AddFrame(5, "child", "http://webapps/rorivivozu/c.html");
  browser_view->AddFrame(5, "child", "http://webapps/rorivivozu/c.html");
  auto child = NewPage(RefPtr<engine::Frame>(child_frame.get()));
  page->Run("zavQuery({request:'a', onSuccess:ok}); zavQuery({request:'b', onSuccess:ok});");
  child->Run("zavQuery({request:'c', onSuccess:ok});");
  Pump();
  ASSERT_EQ(3u, handler.queries.size());
  to_browser.clear();
  Release(page.get());
  Pump();
  ASSERT_EQ(1u, to_browser.size());
  EXPECT_EQ("zavQueryCancelMsg", to_browser[0]->GetName());
  EXPECT_EQ(0, to_browser[0]->args().GetInt(1));
  EXPECT_EQ(2u, handler.canceled.size());
  EXPECT_EQ(1, browser->GetPendingCount(nullptr, nullptr));
  EXPECT_EQ(1, renderer->GetPendingCount(nullptr, nullptr));
  // An answer for the released context settles its record without running page code.
  handler.queries[2].callback->Success("child");
  Pump();
  EXPECT_EQ("[\"ok:child\"]", child->Run("return log;"));
  browser->RemoveHandler(&handler);
}

// The browser-side cancellations: which ones tell the page, and what they narrow to.
TEST_F(Router, BrowserSideCancellations) {
  struct Case {
    const char* what;
    void (*cancel)(RouterFixture&, RecordingQueryHandler&);
    size_t canceled;
    bool page_told;
  } cases[] = {
      {"main-frame navigation",
       [](RouterFixture& f, RecordingQueryHandler&) {
         f.browser->OnBeforeBrowse(RefPtr<engine::Browser>(f.browser_view.get()),
                                   f.browser_view->GetMainFrame());
       },
       2, false},
      {"child-frame navigation",
       [](RouterFixture& f, RecordingQueryHandler&) {
         f.browser->OnBeforeBrowse(RefPtr<engine::Browser>(f.browser_view.get()),
                                   f.browser_view->GetFrame(5));
       },
       0, false},
      {"render process gone",
       [](RouterFixture& f, RecordingQueryHandler&) {
         f.browser->OnRenderProcessTerminated(RefPtr<engine::Browser>(f.browser_view.get()));
       },
       2, false},
      {"browser closing",
       [](RouterFixture& f, RecordingQueryHandler&) {
         f.browser->OnBeforeClose(RefPtr<engine::Browser>(f.browser_view.get()));
       },
       2, false},
      {"handler removed",
       [](RouterFixture& f, RecordingQueryHandler& h) { f.browser->RemoveHandler(&h); }, 2, true},
      {"cancel pending",
       [](RouterFixture& f, RecordingQueryHandler& h) { f.browser->CancelPending(nullptr, &h); }, 2,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RouterFixture f;
    f.browser_view->AddFrame(5, "child", "http://webapps/rorivivozu/c.html");
    RecordingQueryHandler handler;
    f.browser->AddHandler(&handler, false);
    f.page->Run(
        "zavQuery({request:'a', onFailure:fail}); zavQuery({request:'b', onFailure:fail});");
    f.Pump();
    ASSERT_EQ(2, f.browser->GetPendingCount(nullptr, &handler));
    f.tasks.SetCurrentThread(ThreadId::UI);
    c.cancel(f, handler);
    f.Pump();
    EXPECT_EQ(c.canceled, handler.canceled.size());
    EXPECT_EQ(static_cast<int>(2 - c.canceled), f.browser->GetPendingCount(nullptr, nullptr));
    EXPECT_EQ(c.page_told ? "[\"fail:-1:The query has been canceled\",\"fail:-1:The query has "
                            "been canceled\"]"
                          : "[]",
              f.page->Run("return log;"));
    EXPECT_EQ(c.page_told ? 0 : 2, f.renderer->GetPendingCount(nullptr, nullptr));
    // A cancelled query's callback is detached: its answers go nowhere.
    if (c.canceled > 0) {
      for (auto& q : handler.queries) q.callback->Success("late");
      f.to_renderer.clear();
      f.Pump();
      EXPECT_TRUE(f.to_renderer.empty());
    }
    f.browser->RemoveHandler(&handler);
  }
}

TEST_F(Router, CancellationOffTheUiThreadMovesThere) {
  RecordingQueryHandler handler;
  browser->AddHandler(&handler, false);
  page->Run("zavQuery({request:'a'});");
  Pump();
  tasks.SetCurrentThread(ThreadId::IO);
  browser->CancelPending(nullptr, nullptr);
  EXPECT_TRUE(handler.canceled.empty());
  Pump();
  EXPECT_EQ(1u, handler.canceled.size());
  browser->RemoveHandler(&handler);
}

TEST_F(Router, DecliningHandlersLeaveTheQueryFailed) {
  RecordingQueryHandler declining;
  declining.take = false;
  browser->AddHandler(&declining, false);
  EXPECT_FALSE(browser->AddHandler(&declining, true));
  page->Run("zavQuery({request:'a', onFailure:fail});");
  Pump();
  EXPECT_EQ("[\"fail:-1:The query has been canceled\"]", page->Run("return log;"));
  EXPECT_TRUE(browser->RemoveHandler(&declining));
  EXPECT_FALSE(browser->RemoveHandler(&declining));
}

TEST_F(Router, FrameIdsCrossInTwoHalvesAndGoneFramesComeAsNone) {
  RecordingQueryHandler handler;
  browser->AddHandler(&handler, false);
  const int64_t known = 0x100000005LL, gone = 0x200000006LL;
  browser_view->AddFrame(known, "known", "http://webapps/rorivivozu/k.html");
  for (int64_t id : {known, gone}) {
    auto frame = renderer_view->AddFrame(id, "f", "http://webapps/rorivivozu/f.html");
    auto child = NewPage(RefPtr<engine::Frame>(frame.get()));
    child->Run("zavQuery({request:'a'});");
    Pump();
  }
  ASSERT_EQ(2u, handler.queries.size());
  EXPECT_TRUE(handler.queries[0].has_frame);
  EXPECT_FALSE(handler.queries[1].has_frame);
  EXPECT_EQ(5, to_browser[0]->args().GetInt(0));
  EXPECT_EQ(1, to_browser[0]->args().GetInt(1));
  EXPECT_FALSE(to_browser[0]->args().GetBool(2));
  browser->RemoveHandler(&handler);
}

TEST(RouterCreate, EmptyFunctionNameGivesNoRouter) {
  MessageRouterConfig config;
  config.cancel_function.clear();
  EXPECT_FALSE(MessageRouterRendererSide::Create(config));
  EXPECT_FALSE(MessageRouterBrowserSide::Create(config));
}

}  // namespace
}  // namespace testing
}  // namespace zavenko
