// The fake's reading of multipart bodies, which the upload tests rely on to see what the
// client sent.
#include "tests/fake_service/fake_multipart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zavtest {
namespace {

const char kType[] = "multipart/form-data; boundary=XyZ";

// The trailing CRLF belongs to the next delimiter, so parts can be joined directly and closed with
// "--XyZ--".
std::string Part(const std::string& disposition, const std::string& data) {
  return "--XyZ\r\nContent-Disposition: form-data; " + disposition + "\r\n\r\n" + data + "\r\n";
}

TEST(FakeMultipart, ReadsPartsInOrderWithTheirFileNames) {
  // Eleven bytes with a zero byte, hence the explicit length. They include CRLF and "--Xy", the
  // start of a delimiter but not a whole one, so a parser that stops at a near match would cut the
  // file short.
  const std::string file("ID3\0\r\n--Xy\xff", 11);
  // The file name holds a semicolon and escaped quotes, neither of which may end the value.
  const std::string body = Part("name=\"userId\"", "7") +
                           Part("name=\"file\"; filename=\"a;b@\\\"c\\\".mp3\"", file) +
                           Part("name=\"empty\"", "") + "--XyZ--\r\n";
  std::vector<FakeFormPart> parts;
  ASSERT_TRUE(FakeParseMultipart(kType, body, &parts));
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].name, "userId");
  EXPECT_EQ(parts[0].data, "7");
  EXPECT_FALSE(parts[0].hasFilename);
  EXPECT_EQ(parts[1].name, "file");
  EXPECT_TRUE(parts[1].hasFilename);
  EXPECT_EQ(parts[1].filename, "a;b@\"c\".mp3");
  EXPECT_TRUE(parts[1].data == file);
  EXPECT_EQ(parts[2].data, "");
  // A quoted boundary means the same as a bare one. The vector is reused, so a count of 3 also
  // shows that old parts are cleared.
  ASSERT_TRUE(FakeParseMultipart("multipart/form-data; boundary=\"XyZ\"", body, &parts));
  EXPECT_EQ(parts.size(), 3u);
}

TEST(FakeMultipart, RefusesBodiesThatAreNotWhole) {
  const std::string whole = Part("name=\"a\"", "1") + "--XyZ--\r\n";
  // Each case spoils one thing. "another type" keeps a good boundary and body, so only the type
  // can cause its refusal.
  struct Case {
    const char* what;
    std::string type;
    std::string body;
  } cases[] = {
      {"no boundary", "multipart/form-data", whole},
      {"another type", "application/x-www-form-urlencoded; boundary=XyZ", whole},
      {"no closing delimiter", kType, Part("name=\"a\"", "1")},
      {"cut in the headers", kType, "--XyZ\r\nContent-Disposition: form-da"},
      {"no disposition", kType, "--XyZ\r\nContent-Type: text/plain\r\n\r\n1\r\n--XyZ--"},
      {"empty", kType, ""},
  };
  for (const Case& c : cases) {
    std::vector<FakeFormPart> parts;
    EXPECT_FALSE(FakeParseMultipart(c.type, c.body, &parts)) << c.what;
  }
}

}  // namespace
}  // namespace zavtest
