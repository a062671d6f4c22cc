// The fake's own checks: its cipher against a published DES answer (so client and fake
// cannot share one mistake), and its refusal of requests without a valid proof.
#include "tests/fake_service/fake_service.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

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

// Inflates a gzip stream piece by piece, showing each run of `fill` as "<count>" so that a
// large one is never held; "broken" when the stream (check sum and length too) is not whole.
std::string Inflated(const std::string& gz, char fill) {
  z_stream zs{};
  if (inflateInit2(&zs, 15 + 16) != Z_OK) return "broken";
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  zs.avail_in = static_cast<uInt>(gz.size());
  std::string shown;
  uint64_t run = 0;
  bool in_run = false;
  int rc = Z_OK;
  while (rc == Z_OK) {
    unsigned char out[65536];
    zs.next_out = out;
    zs.avail_out = sizeof out;
    rc = inflate(&zs, Z_NO_FLUSH);
    for (size_t i = 0; i < sizeof out - zs.avail_out; ++i) {
      if (out[i] == static_cast<unsigned char>(fill)) {
        in_run = true;
        ++run;
        continue;
      }
      if (in_run) shown += "<" + std::to_string(run) + ">";
      in_run = false;
      run = 0;
      shown.push_back(static_cast<char>(out[i]));
    }
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END || zs.avail_in != 0) return "broken";
  return in_run ? shown + "<" + std::to_string(run) + ">" : shown;
}

TEST(FakeCodec, FilledGzipInflatesToItsSize) {
  struct Case {
    std::string head;
    uint64_t size;
    std::string tail;
  } cases[] = {
      {"", 0, ""}, {"", 5, ""}, {"", 1 << 20, ""}, {"", (3 << 20) + 7, ""}, {"[\"", 1 << 20, "\"]"},
  };
  for (const Case& c : cases) {
    const std::string gz = FakeGzipFill(c.head, c.size, 'a', c.tail);
    const std::string run = c.size ? "<" + std::to_string(c.size) + ">" : "";
    EXPECT_EQ(Inflated(gz, 'a'), c.head + run + c.tail) << c.size;
  }
  EXPECT_LT(FakeGzipFill("", uint64_t{512} << 20, '\0', "").size(), 600u * 1024);  // a bomb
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
