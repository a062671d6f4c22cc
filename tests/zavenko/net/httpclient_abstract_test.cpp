// The request base against the fake service: proof headers and their counter, plain and
// non-plain requests, time-outs, redirects, encodings, the handle pool and the reply file.
#include "zavenko/net/httpclient_abstract.h"

#include <curl/curl.h>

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

TEST(HttpClientSettings, RedirectKeepsProofWithTheFirstServerAndNeverFallsBackToHttp) {
  using zavenko::ClassifyRedirect;
  using zavenko::RedirectHop;
  struct Case {
    const char* first;
    const char* from;
    const char* to;
    RedirectHop hop;
  } cases[] = {
      {"http://127.0.0.1:1/a", "http://127.0.0.1:1/a", "http://127.0.0.1:1/b",
       RedirectHop::kWithProof},
      {"HTTP://127.0.0.1:1/a", "http://127.0.0.1:1/a", "http://127.0.0.1:1/b",
       RedirectHop::kWithProof},
      {"http://h.example/a", "http://h.example/a", "http://H.EXAMPLE:80/b",
       RedirectHop::kWithProof},
      {"http://127.0.0.1:1/a", "http://127.0.0.1:1/a", "http://localhost:1/b",
       RedirectHop::kWithoutProof},
      {"http://127.0.0.1:1/a", "http://127.0.0.1:1/a", "http://127.0.0.1:2/b",
       RedirectHop::kWithoutProof},
      {"http://127.0.0.1:1/a", "http://localhost:1/b", "http://127.0.0.1:1/c",
       RedirectHop::kWithProof},
      {"http://h.example/a", "http://h.example/a", "https://h.example/b",
       RedirectHop::kWithoutProof},  // another port
      {"http://h.example:8443/a", "http://h.example:8443/a", "https://h.example:8443/b",
       RedirectHop::kWithProof},
      {"https://h.example/a", "https://h.example/a", "https://o.example/b",
       RedirectHop::kWithoutProof},
      {"https://h.example/a", "https://h.example/a", "http://h.example/b", RedirectHop::kRefused},
      {"https://h.example/a", "https://h.example/a", "http://h.example:443/b",
       RedirectHop::kRefused},
      {"http://h.example/a", "https://o.example/b", "http://h.example/c", RedirectHop::kRefused},
      {"http://h.example/a", "http://h.example/a", "ftp://h.example/b", RedirectHop::kRefused},
      {"http://h.example/a", "http://h.example/a", "file:///etc/hostname", RedirectHop::kRefused},
      {"http://h.example/a", "http://h.example/a", "/relative", RedirectHop::kRefused},
      {"http://h.example/a", "http://h.example/a", "", RedirectHop::kRefused},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClassifyRedirect(c.first, c.from, c.to), c.hop)
        << c.first << " " << c.from << " " << c.to;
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
    long status;  // of the final answer; 0 when the transfer failed
  } cases[] = {
      {"server error is a completed transfer",
       FakeReply::Status(500, "<html>Internal Server Error</html>"), true,
       "<html>Internal Server Error</html>", 500},
      {"empty body", FakeReply::Json(""), true, "", 200},
      {"gzip body decoded",
       [&] {
         FakeReply r = FakeReply::Json(body);
         r.gzip = true;
         return r;
       }(),
       true, body, 200},
      {"ten redirects followed", FakeReply::Redirects(10), true, "{\"result\":true}", 200},
      {"eleven redirects refused", FakeReply::Redirects(11), false, "", 0},
      {"connection dropped mid-body",
       [&] {
         FakeReply r = FakeReply::Json(body);
         r.truncateAt = 100;
         return r;
       }(),
       false, "", 0},
  };
  for (auto& c : cases) {
    fake_.ClearScripts();
    fake_.Script("echo", c.reply);
    fake_.Script("echo", FakeReply::Json("{\"result\":true}"));  // the end of a chain
    TestRequest r(Url("echo"), false);
    EXPECT_EQ(r.ExecuteGet(), c.ok) << c.name;
    EXPECT_EQ(r.GetResponse(), c.response) << c.name;
    EXPECT_EQ(r.GetHttpStatus(), c.status) << c.name;
    EXPECT_EQ(r.IsSuccessStatus(), c.status == 200) << c.name;
  }
}

TEST_F(HttpClient, ReplyPastTheLimitFailsCountedDecoded) {
  // The fake makes the large bodies as it sends them; the client holds at most the limit.
  auto chunked = [](uint64_t bytes) {
    FakeReply r = FakeReply::Filled(bytes);
    r.chunked = true;
    return r;
  };
  const int64_t mib = 1 << 20;
  struct Case {
    const char* name;
    int64_t limit;  // 0: the build's default
    FakeReply reply;
    bool ok;
  } cases[] = {
      {"at the limit", mib, FakeReply::Filled(mib), true},
      {"one past, announced", mib, FakeReply::Filled(mib + 1), false},
      {"one past, chunked", mib, chunked(mib + 1), false},
      {"gzip inflating to the limit", mib, FakeReply::Filled(mib, 'x', true), true},
      {"gzip inflating one past", mib, FakeReply::Filled(mib + 1, 'x', true), false},
      {"64 MiB, chunked", 0, chunked(64 * mib), false},
      {"512 KiB of gzip inflating to 512 MiB", 0, FakeReply::Filled(512 * mib, ' ', true), false},
  };
  for (auto& c : cases) {
    auto settings = zavenko::DefaultBuildSettings();
    if (c.limit) settings.max_reply_bytes = c.limit;
    zavenko::SetBuildSettings(settings);
    fake_.Script("big", c.reply);
    for (bool post : {false, true}) {
      if (post) fake_.Script("big", c.reply);
      TestRequest r(Url("big"), false);
      testing::internal::CaptureStderr();
      EXPECT_EQ(post ? r.ExecutePost() : r.ExecuteGet(), c.ok) << c.name;
      const std::string logged = testing::internal::GetCapturedStderr();
      EXPECT_EQ(logged.find("reply larger than") != std::string::npos, !c.ok) << c.name;
      EXPECT_EQ(r.GetResponse().size(), c.ok ? static_cast<size_t>(c.limit) : 0u) << c.name;
    }
  }
  zavenko::SetBuildSettings(zavenko::DefaultBuildSettings());
}

TEST_F(HttpClient, TextReplyHoldingANulIsRefused) {
  using namespace std::string_literals;
  const std::string body = "{\"result\":true}\0{\"x\":1}"s;
  struct Case {
    bool plain;
    bool ok;
  } cases[] = {{false, false}, {true, true}};  // a plain GET keeps the bytes as received
  for (const auto& c : cases) {
    fake_.Script("echo", FakeReply::Json(body));
    TestRequest r(Url("echo"), c.plain);
    testing::internal::CaptureStderr();
    EXPECT_EQ(r.ExecuteGet(), c.ok);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.GetResponse(), c.ok ? body : "");
    if (!c.ok) {
      EXPECT_NE(logged.find("NUL"), std::string::npos) << logged;
    }
  }
}

TEST_F(HttpClient, ProofHeadersGoOnlyToTheFirstServer) {
  // 127.0.0.1 and localhost are the same fake, but two servers to the client.
  FakeService other;
  ASSERT_TRUE(other.Start());
  const std::string port = std::to_string(fake_.Port());
  const std::string local = "http://localhost:" + port + "/";
  struct Hop {
    std::string route;
    FakeReply reply;
  };
  struct Case {
    const char* name;
    std::string url;
    std::vector<Hop> script;
    std::vector<bool> proofs;  // per request the fake logged, in order
    int other_requests;        // those of the fake on another port
  } cases[] = {
      {"same server", Url("echo"), {{"echo", FakeReply::Redirects(2)}}, {true, true, true}, 0},
      {"to localhost",
       Url("echo"),
       {{"echo", FakeReply::Redirects(1, local + "end")}},
       {true, false},
       0},
      {"hops on the first server, then localhost",
       Url("echo"),
       {{"echo", FakeReply::Redirects(3, local + "end")}},
       {true, true, true, false},
       0},
      {"to localhost and back",
       Url("echo"),
       {{"echo", FakeReply::Redirects(1, local + "back")},
        {"back", FakeReply::Redirects(1, Url("end"))}},
       {true, false, true},
       0},
      {"from localhost to 127.0.0.1",
       local + "echo",
       {{"echo", FakeReply::Redirects(1, Url("end"))}},
       {true, false},
       0},
      {"to another port",
       Url("echo"),
       {{"echo", FakeReply::Redirects(1, other.BaseUrl() + "x")}},
       {true},
       1},
  };
  for (auto& c : cases) {
    fake_.ClearRequests();
    other.ClearRequests();
    for (auto& hop : c.script) fake_.Script(hop.route, hop.reply);
    TestRequest r(c.url, false);
    ASSERT_TRUE(r.ExecuteGet()) << c.name;
    const auto log = fake_.Requests();
    ASSERT_EQ(log.size(), c.proofs.size()) << c.name;
    for (size_t i = 0; i < log.size(); ++i) {
      EXPECT_EQ(log[i].HasHeader("zav_key"), c.proofs[i]) << c.name << " #" << i;
      EXPECT_EQ(log[i].HasHeader("zav_os"), c.proofs[i]) << c.name << " #" << i;
      if (c.proofs[i]) {
        EXPECT_TRUE(log[i].proofOk) << c.name << " #" << i;
      }
    }
    const auto elsewhere = other.Requests();
    ASSERT_EQ(elsewhere.size(), static_cast<size_t>(c.other_requests)) << c.name;
    for (const auto& req : elsewhere) {
      EXPECT_FALSE(req.HasHeader("zav_key")) << c.name;
      EXPECT_FALSE(req.HasHeader("zav_os")) << c.name;
    }
  }
}

TEST_F(HttpClient, RedirectedPostGoesOnAsLibcurlWouldAndProvesOnlyAtHome) {
  const std::string local = "http://localhost:" + std::to_string(fake_.Port()) + "/";
  struct Case {
    int status;
    std::string target;
    const char* method;  // at the target
    const char* body;
    bool proof;
  } cases[] = {
      {301, Url("end"), "GET", "", true},         {302, Url("end"), "GET", "", true},
      {303, Url("end"), "GET", "", true},         {307, Url("end"), "POST", "a=1", true},
      {308, Url("end"), "POST", "a=1", true},     {302, local + "end", "GET", "", false},
      {307, local + "end", "POST", "a=1", false},
  };
  for (const auto& c : cases) {
    fake_.ClearRequests();
    FakeReply hop = FakeReply::Redirects(1, c.target);
    hop.redirectStatus = c.status;
    fake_.Script("echo", hop);
    TestRequest r(Url("echo"), false, 6, 20, "a=1");
    ASSERT_TRUE(r.ExecutePost()) << c.status;
    const auto log = fake_.Requests();
    ASSERT_EQ(log.size(), 2u) << c.status;
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_TRUE(log[0].proofOk);
    EXPECT_EQ(log[1].method, c.method) << c.status << " " << c.target;
    EXPECT_EQ(log[1].body, c.body) << c.status << " " << c.target;
    EXPECT_EQ(log[1].HasHeader("zav_key"), c.proof) << c.status << " " << c.target;
  }
}

TEST_F(HttpClient, OnlyWebProtocolsAreUsed) {
  // libcurl's "unsupported protocol" (1) shows the address was refused before any attempt.
  struct Case {
    std::string url;
    std::string redirect_to;
  } cases[] = {
      {Url("echo"), "ftp://127.0.0.1:" + std::to_string(fake_.Port()) + "/x"},
      {Url("echo"), "file:///etc/hostname"},
      {"file:///etc/hostname", ""},
  };
  for (const auto& c : cases) {
    if (!c.redirect_to.empty()) fake_.Script("echo", FakeReply::Redirects(1, c.redirect_to));
    TestRequest r(c.url, false, 2, 3);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(r.ExecuteGet()) << c.url << " " << c.redirect_to;
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("get failed :1, "), std::string::npos) << logged;
    EXPECT_EQ(r.GetResponse(), "");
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

TEST_F(HttpClient, FailureLogNamesCodeAndUrlWithoutSecrets) {
  // Logging is off in the test's program folder, so the line goes to standard error.
  const std::string url = Url("index.do?action=x&userName=u&pwd=hunter2&token=tok9");
  fake_.Stop();
  TestRequest r(url, false, 1, 2);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(r.ExecuteGet());
  const std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("httpclient_abstract get failed :7, "), std::string::npos) << logged;
  EXPECT_NE(logged.find("&userName=u&pwd=&token="), std::string::npos) << logged;
  EXPECT_EQ(logged.find("hunter2"), std::string::npos);
  EXPECT_EQ(logged.find("tok9"), std::string::npos);
}

// A self-signed certificate for 127.0.0.1 that no system store trusts.
const char kKeyPem[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgNt8xOrORaTj0wM9h
9VwwHuMDxnZYOQyZqUlFfuTqsdWhRANCAASfsNgs289ra3R6WP9MHLFdJ4kMjCRX
LAU7ctxfTk5EFCjqncmX6bzWRtV71Ptd+yXMS+jS1tYFrSScpt284vS+
-----END PRIVATE KEY-----
)";
const char kCertPem[] = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUd13rD68hDhT1NFc4NYcVQ+ETHxMwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIyNjEwNDU0MloYDzIxMjYxMjAy
MTA0NTQyWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAASfsNgs289ra3R6WP9MHLFdJ4kMjCRXLAU7ctxfTk5EFCjqncmX6bzW
RtV71Ptd+yXMS+jS1tYFrSScpt284vS+o2QwYjAdBgNVHQ4EFgQU0N1WFWA9khZZ
e036GWK0aSYOzWYwHwYDVR0jBBgwFoAU0N1WFWA9khZZe036GWK0aSYOzWYwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IFAVYtQoDeWz2AEeADKPLRDyo8Da8Q1wro0EHp3yf48GAiEAs43UMuMgP6CbqgU2
bzpe7ZI2HCs4VJ7hjM9C2j8dpE0=
-----END CERTIFICATE-----
)";

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

TEST_F(HttpClient, HttpsBaseVerifiesTheServersCertificate) {
  FakeService tls;
  ASSERT_TRUE(tls.StartTls(kKeyPem, kCertPem));
  ASSERT_EQ(tls.BaseUrl().rfind("https://", 0), 0u);
  const std::string url = tls.BaseUrl() + "index.do?action=modifyUnitList&timestamp=";

  // The service is reachable over TLS by anyone who trusts its certificate...
  dir_.WriteFile("ca.pem", kCertPem);
  std::unique_ptr<CURL, void (*)(CURL*)> trusting(curl_easy_init(), curl_easy_cleanup);
  curl_easy_setopt(trusting.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(trusting.get(), CURLOPT_CAINFO, dir_.Join("ca.pem").c_str());
  curl_easy_setopt(trusting.get(), CURLOPT_WRITEFUNCTION, &Discard);
  ASSERT_EQ(curl_easy_perform(trusting.get()), CURLE_OK);
  ASSERT_EQ(tls.Requests().size(), 1u);

  // ...but the client keeps the system's trust store and refuses the unknown certificate.
  TestRequest r(url, false, 2, 4);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(r.ExecuteGet());
  const std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("get failed :60, "), std::string::npos) << logged;  // peer not verified
  EXPECT_EQ(tls.Requests().size(), 1u);
}

}  // namespace
}  // namespace zavtest
