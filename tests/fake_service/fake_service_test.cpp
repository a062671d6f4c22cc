// The fake's own checks: its cipher against a published DES answer (so client and fake
// cannot share one mistake), and its refusal of requests without a valid proof.
#include "tests/fake_service/fake_service.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "tests/fake_service/fake_codec.h"

namespace zavtest {
namespace {

TEST(FakeCodec, DesMatchesPublishedAnswer) {
  // FIPS 81 style example: key 133457799BBCDFF1, plain 0123456789ABCDEF.
  const std::string key("\x13\x34\x57\x79\x9B\xBC\xDF\xF1", 8);
  const std::string plain("\x01\x23\x45\x67\x89\xAB\xCD\xEF", 8);
  EXPECT_EQ(FakeEncipherHex(key, plain), "85E813540F0AB405");
  EXPECT_EQ(FakeDecipherHex("ZavDevKe", FakeEncipherHex("ZavDevKe", "123@4")), "123@4");
  EXPECT_EQ(FakeMd5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(FakeGbkToUtf8(FakeUtf8ToGbk("张三")), "张三");
  EXPECT_EQ(FakeUtf8ToGbk("张"), "\xD5\xC5");
}

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

long Get(const std::string& url, std::string* body, curl_slist* headers = nullptr) {
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, body);
  if (headers) curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
  long status = 0;
  if (curl_easy_perform(curl.get()) != CURLE_OK) return -1;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  return status;
}

TEST(FakeService, RefusesMissingOrForgedProofAndAnswersAValidOne) {
  FakeService svc;
  ASSERT_TRUE(svc.Start());
  const std::string url = svc.BaseUrl() + "index.do?action=ping&hashcode=abc";
  struct Case {
    std::string key_header;
    long status;
  } cases[] = {
      {"", 403},
      {"zav_key: " + FakeEncipherHex("WrongKey", "1000@1"), 403},
      {"zav_key: " + svc.Encipher("1234@1"), 403},  // not whole seconds
      {"zav_key: " + svc.Encipher("1000@7"), 200},
  };
  for (const auto& c : cases) {
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(nullptr, curl_slist_free_all);
    if (!c.key_header.empty()) {
      headers.reset(curl_slist_append(nullptr, c.key_header.c_str()));
      curl_slist_append(headers.get(), "zav_os: pc");
    }
    std::string body;
    EXPECT_EQ(Get(url, &body, headers.get()), c.status) << c.key_header;
    if (c.status == 200) {
      EXPECT_EQ(body.substr(0, 33), FakeMd5Hex("abc") + "@");
    }
  }
  auto log = svc.RequestsFor("index.do?action=ping");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[3].proofCounter, 7);
  EXPECT_EQ(log[3].Param("hashcode"), "abc");
}

TEST(FakeService, ServesStaticFilesInsideItsRootOnly) {
  char tmpl[] = "/tmp/zavfake-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = std::string(tmpl) + "/";
  mkdir((root + "GrammarLib").c_str(), 0700);
  FILE* f = std::fopen((root + "GrammarLib/libCatalog.xml").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("<xml/>", f);
  std::fclose(f);

  FakeService svc;
  svc.SetStaticRoot(root);
  ASSERT_TRUE(svc.Start());
  std::string body;
  EXPECT_EQ(Get(svc.BaseUrl() + "GrammarLib/libCatalog.xml", &body), 200);
  EXPECT_EQ(body, "<xml/>");
  EXPECT_EQ(Get(svc.BaseUrl() + "GrammarLib/missing.xml", &body), 404);
  EXPECT_EQ(Get(svc.BaseUrl() + "GrammarLib/%2E%2E/%2E%2E/etc/hostname", &body), 404);
  svc.Stop();
  std::remove((root + "GrammarLib/libCatalog.xml").c_str());
  rmdir((root + "GrammarLib").c_str());
  rmdir(tmpl);
}

}  // namespace
}  // namespace zavtest
