// The interface-cache download against the fake service: bodies land under the Base64 name
// of their address in the group's folder, only 2xx bodies are kept (whole, replacing an
// earlier copy), only http and https to allowed hosts are fetched, redirects included, and
// a full pool is asked again every 100 ms until it takes the job.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/zavenko/bindings/service_fixture.h"
#include "zavenko/bindings/binding_ifcdownload.h"
#include "zavenko/util/build_settings.h"

namespace zavtest {
namespace {

using zavenko::binding_ifcdownload::CacheFileName;

TEST(IfcCacheName, IsTheBase64OfTheAddressWithoutSlashes) {
  const struct {
    const char* url;
    const char* name;
  } cases[] = {
      {"abc", "YWJj"}, {"ab", "YWI="}, {"???", "Pz8_"}, {"~~~", "fn5+"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CacheFileName(c.url), c.name) << c.url;
}

class IfcDownloadTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    zavenko::BuildSettings s = zavenko::DefaultBuildSettings();
    s.server_base = s.interface_base = s.resource_server = s.web_site = fake_.BaseUrl();
    s.max_download_bytes = 1 << 20;
    zavenko::SetBuildSettings(s);
    zavenko::binding_ifcdownload::createBindingDelegates(&set_);
  }
  void TearDown() override {
    ServiceTest::TearDown();
    zavenko::SetBuildSettings(zavenko::DefaultBuildSettings());
  }

  // Asks for the download and waits until the pool has no job left.
  void Download(int group, const std::string& url) {
    ASSERT_TRUE(Send("JsExt.IfcDownload", [&](zavenko::engine::ListValue* a) {
      a->SetInt(0, group);
      a->SetString(1, url);
    }));
    Drain();
  }
  void Drain() {
    ASSERT_TRUE(runner_->HoldIfcDownloads(60000));
    runner_->ResumeIfcDownloads();
  }
  std::string CachePath(int group, const std::string& url) {
    return dir_.Join("if_cache_dl/" + std::to_string(group) + "/" + CacheFileName(url));
  }
  std::string Cached(int group, const std::string& url) {
    std::ifstream in(CachePath(group, url), std::ios::binary);
    if (!in) return "<none>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  size_t CachedFiles() {
    const std::string root = dir_.Join("if_cache_dl");
    if (!std::filesystem::exists(root)) return 0;
    size_t n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
      if (e.is_regular_file()) ++n;
    return n;
  }
};

TEST_F(IfcDownloadTest, OnlyWhole2xxBodiesAreKept) {
  const std::string url = fake_.BaseUrl() + "ifc/menu.json";
  fake_.Script("ifc/menu.json", FakeReply::Json(R"({"v":1})"));
  Download(7, url);
  EXPECT_EQ(Cached(7, url), R"({"v":1})");
  // A later copy replaces it whole.
  fake_.Script("ifc/menu.json", FakeReply::Json(R"({"v":2})"));
  Download(7, url);
  EXPECT_EQ(Cached(7, url), R"({"v":2})");
  // An error page, a cut body or a body past the cap never takes its place.
  FakeReply cut = FakeReply::Json(std::string(1000, 'x'));
  cut.truncateAt = 100;
  for (const FakeReply& bad :
       {FakeReply::Status(404, "not found"), cut, FakeReply::Filled((1 << 20) + 1)}) {
    fake_.Script("ifc/menu.json", bad);
    Download(7, url);
    EXPECT_EQ(Cached(7, url), R"({"v":2})");
  }
  EXPECT_EQ(CachedFiles(), 1u);  // no part file left behind
  // An address whose Base64 holds "/" still gets a file of its group.
  const std::string odd = fake_.BaseUrl() + "ifc/menu.json?q=???";
  fake_.Script("ifc/menu.json", FakeReply::Json("odd"));
  Download(7, odd);
  EXPECT_EQ(Cached(7, odd), "odd");
}

TEST_F(IfcDownloadTest, OnlyAllowedWebAddressesAreFetched) {
  const std::string ok = fake_.BaseUrl() + "ifc/a.json";
  const std::vector<std::string> refused = {
      "file:///etc/hostname",
      "ftp://127.0.0.1/a.json",
      "http://example.invalid/a.json",
      "gopher://127.0.0.1/a",
      std::string("http://127.0.0.1/a\0b", 20),
  };
  for (const std::string& url : refused) Download(3, url);
  // A redirect away from the allowed hosts, or to another protocol, is not followed.
  fake_.Script("ifc/a.json", FakeReply::Redirects(1, "http://example.invalid/x"));
  Download(3, ok);
  fake_.Script("ifc/a.json", FakeReply::Redirects(1, "file:///etc/hostname"));
  Download(3, ok);
  EXPECT_EQ(CachedFiles(), 0u);
  // A group of 0 or less, or an empty address, fetches nothing.
  Download(0, ok);
  Download(-2, ok);
  Download(4, "");
  EXPECT_EQ(CachedFiles(), 0u);
  EXPECT_EQ(fake_.RequestsFor("ifc/a.json").size(), 2u);
  // A redirect that stays allowed is followed.
  fake_.Script("ifc/a.json", FakeReply::Redirects(2));
  fake_.Script("ifc/a.json", FakeReply::Json("after redirects"));
  Download(3, ok);
  EXPECT_EQ(Cached(3, ok), "after redirects");
}

TEST_F(IfcDownloadTest, OtherFormsOfTheRequestAreNotTaken) {
  EXPECT_FALSE(Send("JsExt.IfcDownload#k", [](zavenko::engine::ListValue* a) {
    a->SetInt(0, 1);
    a->SetString(1, "http://127.0.0.1/");
  }));
  EXPECT_TRUE(Send("JsExt.IfcDownload", [&](zavenko::engine::ListValue* a) {
    a->SetString(0, fake_.BaseUrl() + "ifc/a.json");
    a->SetInt(1, 1);
  }));
  Drain();
  EXPECT_TRUE(fake_.RequestsFor("ifc/a.json").empty());
  EXPECT_TRUE(browser_->sent().empty());  // it never answers
}

TEST_F(IfcDownloadTest, AFullPoolIsAskedAgainUntilItTakesTheJob) {
  std::mutex mutex;
  std::condition_variable cv;
  bool released = false;
  fake_.Override("ifc/slow", [&](const FakeRequest&, FakeService&) {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return released; });
    return FakeReply::Json("done");
  });
  // 20 running and 100 waiting fill the pool; the rest must wait for room.
  const int jobs = 125;
  for (int i = 0; i < jobs; ++i)
    ASSERT_TRUE(Send("JsExt.IfcDownload", [&](zavenko::engine::ListValue* a) {
      a->SetInt(0, 9);
      a->SetString(1, fake_.BaseUrl() + "ifc/slow?n=" + std::to_string(i));
    }));
  const auto delays = tasks_.DelaysPosted(zavenko::engine::ThreadId::UI);
  ASSERT_FALSE(delays.empty());
  for (int64_t d : delays) EXPECT_EQ(d, 100);
  {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
  }
  cv.notify_all();
  // The retries run until the pool has taken every one of them.
  tasks_.RunPending(zavenko::engine::ThreadId::UI);
  Drain();
  EXPECT_EQ(CachedFiles(), static_cast<size_t>(jobs));
}

}  // namespace
}  // namespace zavtest
