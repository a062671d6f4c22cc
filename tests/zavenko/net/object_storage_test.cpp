// The object-storage put against the fake service's object store: what is stored, what the
// store refuses, and what never leaves the client.
#include "zavenko/net/object_storage.h"

#include <gtest/gtest.h>

#include "tests/fake_service/fake_object_store.h"
#include "tests/fake_service/fake_service.h"
#include "tests/support/temp_dir.h"
#include "zavenko/util/build_settings.h"

namespace zavtest {
namespace {

using zavenko::ObjectStorage;

class ObjectStoragePut : public ::testing::Test {
 protected:
  void SetUp() override {
    store_.AddCredential("id1", "secret-key");
    store_.AddBucket("records");
    store_.Attach(service_);
    ASSERT_TRUE(service_.Start());
    dir_.WriteFile("a.mp3", std::string("ID3\0\x01\xff payload", 14));
  }
  FakeService service_;
  FakeObjectStore store_;
  TempDir dir_;
};

TEST_F(ObjectStoragePut, StoresTheExactBytesUnderTheKey) {
  ObjectStorage oss;
  ASSERT_EQ(oss.Init("id1", "secret-key", service_.BaseUrl()), 0);
  const std::string key = "6f1c2d3e-0000-4000-8000-000000000001@42@练习 1.mp3";
  EXPECT_EQ(oss.PutObject("records", dir_.Join("a.mp3"), key), 200);
  auto objects = store_.Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects.begin()->first, std::make_pair(std::string("records"), key));
  EXPECT_EQ(objects.begin()->second, dir_.ReadFile("a.mp3"));

  dir_.WriteFile("empty.mp3", "");
  EXPECT_EQ(oss.PutObject("records", dir_.Join("empty.mp3"), "empty.mp3"), 200);
  EXPECT_EQ(store_.Objects().at({"records", "empty.mp3"}), "");

  // Larger than the layer's read and hash blocks, with bytes that differ block to block.
  std::string big(3 * 1024 * 1024 + 17, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 3);
  dir_.WriteFile("big.mp3", big);
  EXPECT_EQ(oss.PutObject("records", dir_.Join("big.mp3"), "big.mp3"), 200);
  EXPECT_TRUE(store_.Objects().at({"records", "big.mp3"}) == big);
}

TEST_F(ObjectStoragePut, EmptyEndpointMeansTheBuildSetting) {
  const zavenko::BuildSettings saved = zavenko::GetBuildSettings();
  zavenko::BuildSettings s = saved;
  s.oss_endpoint = service_.BaseUrl();
  zavenko::SetBuildSettings(s);
  ObjectStorage oss;
  const int ready = oss.Init("id1", "secret-key");
  zavenko::SetBuildSettings(saved);
  ASSERT_EQ(ready, 0);
  EXPECT_EQ(oss.PutObject("records", dir_.Join("a.mp3"), "b.mp3"), 200);
  EXPECT_EQ(store_.Objects().count({"records", "b.mp3"}), 1u);
}

TEST_F(ObjectStoragePut, StoreRefusesWrongCredentialsAndBuckets) {
  struct Case {
    const char* id;
    const char* key;
    const char* bucket;
    long status;
  } cases[] = {
      {"id1", "wrong-key", "records", 403},
      {"nobody", "secret-key", "records", 403},
      {"id1", "secret-key", "other", 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + "/" + c.key + "/" + c.bucket);
    ObjectStorage oss;
    ASSERT_EQ(oss.Init(c.id, c.key, service_.BaseUrl()), 0);
    EXPECT_EQ(oss.PutObject(c.bucket, dir_.Join("a.mp3"), "a.mp3"), c.status);
  }
  EXPECT_TRUE(store_.Objects().empty());
  EXPECT_EQ(store_.Refused(), 3);
}

TEST_F(ObjectStoragePut, BadArgumentsSendNothing) {
  ObjectStorage unset;
  EXPECT_EQ(unset.PutObject("records", dir_.Join("a.mp3"), "a.mp3"), 0);

  ObjectStorage oss;
  ASSERT_EQ(oss.Init("id1", "secret-key", service_.BaseUrl()), 0);
  struct Case {
    const char* bucket;
    std::string path;
    std::string key;
  } cases[] = {
      {"records", dir_.Join("missing.mp3"), "missing.mp3"},
      {"records", dir_.path(), "folder.mp3"},
      {"../records", dir_.Join("a.mp3"), "a.mp3"},
      {"rec/ords", dir_.Join("a.mp3"), "a.mp3"},
      {"", dir_.Join("a.mp3"), "a.mp3"},
      {"records", dir_.Join("a.mp3"), ""},
      {"records", dir_.Join("a.mp3"), std::string("a\0b.mp3", 7)},
      {"records", dir_.Join("a.mp3"), "a\r\nx-evil: 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bucket) + " " + c.path + " " + c.key);
    EXPECT_EQ(oss.PutObject(c.bucket, c.path, c.key), 0);
  }
  EXPECT_TRUE(service_.RequestsFor("oss").empty());
}

TEST(ObjectStorageInit, RefusesIncompleteSettingsAndOtherSchemes) {
  struct Case {
    const char* id;
    const char* key;
    const char* endpoint;
    int want;
  } cases[] = {
      {"id", "key", "http://127.0.0.1:1/", 0},   {"id", "key", "https://127.0.0.1:1", 0},
      {"", "key", "http://127.0.0.1:1/", -1},    {"id", "", "http://127.0.0.1:1/", -1},
      {"id", "key", "ftp://127.0.0.1/", -1},     {"id", "key", "file:///etc/", -1},
      {"i:d", "key", "http://127.0.0.1:1/", -1}, {"id", "k\ney", "http://127.0.0.1:1/", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.endpoint);
    ObjectStorage oss;
    EXPECT_EQ(oss.Init(c.id, c.key, c.endpoint), c.want);
  }
}

TEST_F(ObjectStoragePut, ErrorStatusRedirectAndNoServerAreNotStored) {
  ObjectStorage oss;
  ASSERT_EQ(oss.Init("id1", "secret-key", service_.BaseUrl()), 0);

  // A redirect is answered as it is, never followed to another address.
  FakeService other;
  FakeObjectStore other_store;
  other_store.AddCredential("id1", "secret-key");
  other_store.AddBucket("records");
  other_store.Attach(other);
  ASSERT_TRUE(other.Start());
  service_.Script("oss", FakeReply::Redirects(1, other.BaseUrl() + "oss?bucket=records&key=a"));
  EXPECT_EQ(oss.PutObject("records", dir_.Join("a.mp3"), "a.mp3"), 302);
  EXPECT_TRUE(other.RequestsFor("oss").empty());

  store_.ForceStatus(500);
  EXPECT_EQ(oss.PutObject("records", dir_.Join("a.mp3"), "a.mp3"), 500);
  EXPECT_TRUE(store_.Objects().empty());

  const std::string gone = other.BaseUrl();
  other.Stop();
  ObjectStorage nowhere;
  ASSERT_EQ(nowhere.Init("id1", "secret-key", gone), 0);
  EXPECT_EQ(nowhere.PutObject("records", dir_.Join("a.mp3"), "a.mp3"), 0);
}

}  // namespace
}  // namespace zavtest
