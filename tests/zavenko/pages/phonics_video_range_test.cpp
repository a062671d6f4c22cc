// The phonics video's file through the program's scheme: a seek into a big MP4 is answered
// from the asked range without reading the bytes before it, and a range past the end is
// refused. The file is a real 50 MB file of a temporary program folder (sparse, with marks).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "engine/testing/test_layer.h"
#include "tests/support/temp_dir.h"
#include "zavenko/bridge/zav_scheme.h"

namespace zavenko {
namespace {

constexpr int64_t kSize = 50ll << 20;
constexpr int64_t kMiddle = 25ll << 20;

class Continued : public engine::Callback {
 public:
  void Continue() override { continued = true; }
  void Cancel() override {}
  bool continued = false;
};

struct Answer {
  engine::Response response;
  int64_t length = -1;
  std::string body;
};

// Bytes this process has read through system calls so far (the kernel's own count).
int64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

std::string Header(const engine::Response& r, const std::string& name) {
  auto it = r.headers.find(name);
  return it == r.headers.end() ? std::string() : it->second;
}

class PhonicsVideoRange : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteFile("unit_zip_dl/17/5/video/a.mp4", "");
    path_ = dir_.Join("unit_zip_dl/17/5/video/a.mp4");
    const int fd = ::open(path_.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, kSize), 0);
    // Marks where the seek lands and at the very end; the rest reads as zeros.
    ASSERT_EQ(::pwrite(fd, kMark, sizeof kMark - 1, kMiddle),
              static_cast<ssize_t>(sizeof kMark - 1));
    ASSERT_EQ(::pwrite(fd, "END", 3, kSize - 3), 3);
    ::close(fd);
  }

  Answer Fetch(const std::string& range) {
    engine::HeaderMap headers;
    headers.emplace("Range", range);
    engine::RefPtr<engine::ResourceHandler> handler =
        engine::MakeRef<ZavSchemeHandler>(dir_.path());
    engine::RefPtr<Continued> callback(new Continued());
    Answer a;
    EXPECT_TRUE(handler->ProcessRequest(
        engine::MakeRef<engine::Request>("vidavo://webapps/unit_zip_dl/17/5/video/a.mp4", "GET",
                                         headers),
        callback));
    EXPECT_TRUE(callback->continued);
    std::string redirect;
    handler->GetResponseHeaders(&a.response, &a.length, &redirect);
    char buffer[64 << 10];
    int n = 0;
    while (handler->ReadResponse(buffer, sizeof buffer, &n, callback)) a.body.append(buffer, n);
    return a;
  }

  static constexpr char kMark[] = "middle of the video";
  zavtest::TempDir dir_;
  std::string path_;
};

TEST_F(PhonicsVideoRange, ASeekReadsFromItsRangeOnly) {
  const int64_t before = BytesReadSoFar();
  ASSERT_GE(before, 0);
  Answer middle = Fetch("bytes=" + std::to_string(kMiddle) + "-" + std::to_string(kMiddle + 99));
  const int64_t read = BytesReadSoFar() - before;
  EXPECT_EQ(middle.response.status, 206);
  EXPECT_EQ(middle.response.mime_type, "video/mp4");
  EXPECT_EQ(Header(middle.response, "Content-Range"), "bytes " + std::to_string(kMiddle) + "-" +
                                                          std::to_string(kMiddle + 99) + "/" +
                                                          std::to_string(kSize));
  EXPECT_EQ(middle.length, 100);
  ASSERT_EQ(middle.body.size(), 100u);
  EXPECT_EQ(middle.body.substr(0, sizeof kMark - 1), kMark);
  // The answer's own bytes and a buffer's worth around them, never the 25 MB before.
  EXPECT_LT(read, 1 << 20);

  // An open range from the middle runs to the last byte.
  Answer rest = Fetch("bytes=" + std::to_string(kSize - 10) + "-");
  EXPECT_EQ(rest.response.status, 206);
  EXPECT_EQ(rest.body.size(), 10u);
  EXPECT_EQ(rest.body.substr(7), "END");
}

TEST_F(PhonicsVideoRange, ARangePastTheEndIsRefused) {
  for (const std::string& range :
       {"bytes=" + std::to_string(kSize) + "-",
        "bytes=" + std::to_string(kSize + 1000) + "-" + std::to_string(kSize + 2000)}) {
    Answer past = Fetch(range);
    EXPECT_EQ(past.response.status, 416) << range;
    EXPECT_EQ(Header(past.response, "Content-Range"), "bytes */" + std::to_string(kSize)) << range;
    EXPECT_EQ(past.length, 0) << range;
    EXPECT_EQ(past.body, "") << range;
  }
}

}  // namespace
}  // namespace zavenko
