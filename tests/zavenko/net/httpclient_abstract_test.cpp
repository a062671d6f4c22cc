// The request base against the fake service: proof headers and their counter, plain and
// non-plain requests, time-outs, redirects, encodings, the handle pool and the reply file.
#include "zavenko/net/httpclient_abstract.h"

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "tests/zavenko/net/net_test_fixture.h"
#include "zavenko/util/build_settings.h"

namespace zavtest {
namespace {

using zavenko::BlankSecretsInUrl;

using HttpClient = NetTest;

TEST(HttpClientSettings, TimeoutsDefaultWhenNotPositive) {
  struct Case {
    int connect, total, want_connect, want_total;
  } cases[] = {{0, -1, 6, 20}, {-5, 0, 6, 20}, {3, 7, 3, 7}};
  for (const auto& c : cases) {
    TestRequest r("", false, c.connect, c.total);
    EXPECT_EQ(r.connect_timeout(), c.want_connect);
    EXPECT_EQ(r.total_timeout(), c.want_total);
  }
}

TEST(HttpClientSettings, LoggedUrlLeavesOutSecretValues) {
  struct Case {
    const char* url;
    const char* logged;
  } cases[] = {
      {"http://h/index.do?action=x&userName=u&pwd=p%26q&MACHINEID=m",
       "http://h/index.do?action=x&userName=u&pwd=&MACHINEID=m"},
      {"http://h/a?token=T&sessionKey=9&zavAccessToken=Z&data=ABCD&pageNum=0",
       "http://h/a?token=&sessionKey=&zavAccessToken=&data=&pageNum=0"},
      {"http://h/a?xpwd=1&pwdx=2", "http://h/a?xpwd=1&pwdx=2"},
      {"http://h/plain", "http://h/plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(BlankSecretsInUrl(c.url), c.logged);
}

TEST_F(HttpClient, NonPlainGetCarriesProofWithGrowingCounter) {
  TestRequest first(Url("index.do?action=ping&hashcode=a"), false);
  TestRequest second(Url("index.do?action=ping&hashcode=b"), false);
  ASSERT_TRUE(first.ExecuteGet());
  ASSERT_TRUE(second.ExecuteGet());
  auto log = fake_.Requests();
  ASSERT_EQ(log.size(), 2u);
  for (const auto& r : log) {
    EXPECT_TRUE(r.proofOk) << r.Header("zav_key");
    EXPECT_EQ(r.Header("zav_os"), "pc");
    EXPECT_NE(r.Header("accept-encoding").find("gzip"), std::string::npos);
    EXPECT_FALSE(r.HasHeader("referer"));
    EXPECT_FALSE(r.HasHeader("user-agent"));
    // Before any ping the proof carries the local time, in whole seconds.
    EXPECT_NEAR(r.proofTimeMs / 1000.0, static_cast<double>(std::time(nullptr)), 5.0);
  }
  EXPECT_EQ(log[1].proofCounter, log[0].proofCounter + 1);
}

TEST_F(HttpClient, ProofCountersStayDistinctAcrossThreads) {
  constexpr int kThreads = 4, kEach = 6;  // four threads never outnumber the four handles
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        TestRequest r(Url("index.do?action=modifyUnitList&timestamp="), false);
        if (r.ExecuteGet()) ++ok;
      }
    });
  for (auto& t : threads) t.join();
  ASSERT_EQ(ok.load(), kThreads * kEach);
  std::set<int64_t> counters;
  for (const auto& r : fake_.Requests()) {
    EXPECT_TRUE(r.proofOk);
    counters.insert(r.proofCounter);
  }
  ASSERT_EQ(counters.size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_EQ(*counters.rbegin() - *counters.begin(), kThreads * kEach - 1);
}

TEST_F(HttpClient, PlainGetSendsNoProofButRefererAndKeepsReplyBytes) {
  auto settings = zavenko::GetBuildSettings();
  settings.web_site = "http://127.0.0.1:9/site/";
  zavenko::SetBuildSettings(settings);
  const std::string utf8_reply = "[{\"name\":\"\xE6\xB4\xBB\xE5\x8A\xA8\"}]";
  fake_.Script("zavInterface/action/getActivityHome.do", FakeReply::Json(utf8_reply));
  TestRequest get(Url("zavInterface/action/getActivityHome.do?userId=1"), true);
  ASSERT_TRUE(get.ExecuteGet());
  EXPECT_EQ(get.GetResponse(), utf8_reply);
  TestRequest post(Url("index.do?action=sendActivityResult"), true, 6, 20, "a=1");
  ASSERT_TRUE(post.ExecutePost());

  auto log = fake_.Requests();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_FALSE(log[0].HasHeader("zav_key"));
  EXPECT_FALSE(log[0].HasHeader("zav_os"));
  EXPECT_EQ(log[0].Header("referer"), "http://127.0.0.1:9/site/");
  // A POST always proves itself and never sends a Referer.
  EXPECT_EQ(log[1].method, "POST");
  EXPECT_TRUE(log[1].proofOk);
  EXPECT_FALSE(log[1].HasHeader("referer"));
  EXPECT_EQ(log[1].body, "a=1");
  EXPECT_EQ(log[1].Header("content-type"), "application/x-www-form-urlencoded");
  zavenko::SetBuildSettings(zavenko::DefaultBuildSettings());
}

TEST_F(HttpClient, DebugModeMarksGetsOnly) {
  runner_->SetDebugMode(true);
  TestRequest with_query(Url("index.do?action=ping&hashcode=x"), false);
  TestRequest without_query(Url("GrammarLib/libCatalog.xml"), true);
  TestRequest post(Url("index.do?action=sendResult"), false, 6, 20, "a=1");
  with_query.ExecuteGet();
  without_query.ExecuteGet();
  post.ExecutePost();
  auto log = fake_.Requests();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].query, "action=ping&hashcode=x&debug=true");
  EXPECT_EQ(log[1].query, "debug=true");
  EXPECT_EQ(log[2].query, "action=sendResult");
}

TEST_F(HttpClient, NoFreeHandleFailsAtOnceAfterBuildingTheUrl) {
  std::vector<CURL*> held;
  while (CURL* h = runner_->AcquireCurlHandle()) held.push_back(h);
  EXPECT_EQ(held.size(), 4u);
  TestRequest r(Url("index.do?action=ping&hashcode=x"), false);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(r.ExecuteGet());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_EQ(r.url_builds, 1);
  EXPECT_EQ(r.GetResponse(), "");
  EXPECT_TRUE(fake_.Requests().empty());
  for (CURL* h : held) runner_->ReleaseCurlHandle(h);
  EXPECT_TRUE(r.ExecuteGet());
}

TEST_F(HttpClient, TransferOutcomes) {
  const std::string body = "{\"result\":true,\"list\":[" + std::string(3000, ' ') + "]}";
  struct Case {
    const char* name;
    FakeReply reply;
    bool ok;
    std::string response;
  } cases[] = {
      {"server error is a completed transfer",
       FakeReply::Status(500, "<html>Internal Server Error</html>"), true,
       "<html>Internal Server Error</html>"},
      {"empty body", FakeReply::Json(""), true, ""},
      {"gzip body decoded",
       [&] {
         FakeReply r = FakeReply::Json(body);
         r.gzip = true;
         return r;
       }(),
       true, body},
      {"ten redirects followed", FakeReply::Redirects(10), true, "{\"result\":true}"},
      {"eleven redirects refused", FakeReply::Redirects(11), false, ""},
      {"redirect to another protocol refused", FakeReply::Redirects(1, "ftp://127.0.0.1:1/x"),
       false, ""},
      {"redirect to a local file refused", FakeReply::Redirects(1, "file:///etc/hostname"), false,
       ""},
      {"connection dropped mid-body",
       [&] {
         FakeReply r = FakeReply::Json(body);
         r.truncateAt = 100;
         return r;
       }(),
       false, ""},
  };
  for (auto& c : cases) {
    fake_.ClearScripts();
    fake_.Script("echo", c.reply);
    fake_.Script("echo", FakeReply::Json("{\"result\":true}"));  // the end of a chain
    TestRequest r(Url("echo"), false);
    EXPECT_EQ(r.ExecuteGet(), c.ok) << c.name;
    EXPECT_EQ(r.GetResponse(), c.response) << c.name;
  }
}

TEST_F(HttpClient, TotalTimeoutEndsASlowReply) {
  FakeReply slow = FakeReply::Json("{\"result\":true}");
  slow.delayMs = 4000;
  fake_.Script("slow", slow);
  TestRequest r(Url("slow"), false, 1, 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(r.ExecuteGet());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
  EXPECT_EQ(r.GetResponse(), "");
}

TEST_F(HttpClient, RefusedConnectionFails) {
  const std::string url = Url("index.do?action=ping");
  fake_.Stop();
  TestRequest r(url, false, 1, 2);
  EXPECT_FALSE(r.ExecuteGet());
}

TEST_F(HttpClient, SecondExchangeReplacesTheReply) {
  fake_.Script("echo", FakeReply::Json("one"));
  fake_.Script("echo", FakeReply::Json("two"));
  TestRequest r(Url("echo"), false);
  ASSERT_TRUE(r.ExecuteGet());
  EXPECT_EQ(r.GetResponse(), "one");
  ASSERT_TRUE(r.ExecuteGet());
  EXPECT_EQ(r.GetResponse(), "two");
}

}  // namespace
}  // namespace zavtest
