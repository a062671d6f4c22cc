/*
 * Checks the strict JSON parser in front of rapidjson: it accepts one complete value, limits
 * nesting and refuses NUL characters. After a failure the document must be null, so the tests look
 * at the document as well as the result.
 */
#include "zavenko/util/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zavenko {
namespace {

std::string NestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A depth of 2 gives {"a":{"a":1}}.
std::string NestedObjects(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  text += "1";
  return text + std::string(depth, '}');
}

TEST(JsonText, AcceptsOnlyOneCompleteValue) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {R"({"a":1,"b":[true,null,"x"]})", true},
      {" \r\n[1, 2.5, -3]\t", true},
      {R"("text")", true},
      {"null", true},
      {R"({"big":18446744073709551615})", true},
      {"", false},
      {"   ", false},
      {R"({"a":1)", false},
      {R"({"a":1} x)", false},
      {R"({"a":1}{"b":2})", false},
      {"1e400", false},
      {"{'a':1}", false},
      // A NUL anywhere is refused, also after a complete value where the reader would
      // take it for the end of the text.
      {"{\"a\":1}\0{\"b\":2}"s, false},
      {"{\"a\":\"x\0y\"}"s, false},
      {"\0"s, false},
      {R"({"a":"x\u0000y"})", false},
      {R"({"x\u0000y":1})", false},
      {R"(["\u0000"])", false},
      {R"({"a":"\u0001"})", true},
  };
  for (const Case& c : cases) {
    rapidjson::Document doc;
    EXPECT_EQ(ParseJsonText(c.text, doc), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_TRUE(doc.IsNull()) << c.text;
    }
  }
}

TEST(JsonText, KeepsTheValues) {
  rapidjson::Document doc;
  ASSERT_TRUE(ParseJsonText(R"({"s":"\u4e2d","n":-7,"l":[1,{"k":"v"}]})", doc));
  ASSERT_TRUE(doc.IsObject());
  // The escape is decoded to the three UTF-8 bytes of U+4E2D.
  EXPECT_STREQ(doc["s"].GetString(), "\xE4\xB8\xAD");
  EXPECT_EQ(doc["n"].GetInt(), -7);
  ASSERT_TRUE(doc["l"].IsArray());
  EXPECT_STREQ(doc["l"][1]["k"].GetString(), "v");
}

TEST(JsonText, RefusesNestingPastTheLimit) {
  // Arrays and objects count towards the same limit, so one array around kJsonMaxDepth objects is
  // already one level too deep.
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {NestedArrays(kJsonMaxDepth), true},
      {NestedObjects(kJsonMaxDepth), true},
      {NestedArrays(kJsonMaxDepth + 1), false},
      {NestedObjects(kJsonMaxDepth + 1), false},
      {"[" + NestedObjects(kJsonMaxDepth) + "]", false},
      // Deep enough to overflow the stack of a recursive parse.
      {NestedArrays(1000000), false},
      {NestedObjects(300000), false},
      {std::string(1000000, '['), false},
  };
  for (const Case& c : cases) {
    rapidjson::Document doc;
    // Only the start of the text is printed, as some cases are a million characters or longer.
    EXPECT_EQ(ParseJsonText(c.text, doc), c.ok) << c.text.substr(0, 40);
    if (!c.ok) {
      EXPECT_TRUE(doc.IsNull());
    }
  }
}

TEST(JsonText, FailedParseLeavesNoEarlierValue) {
  // One document serves all three parses: the failed one must wipe the earlier object, and the
  // document must still be usable afterwards.
  rapidjson::Document doc;
  ASSERT_TRUE(ParseJsonText(R"({"a":1})", doc));
  EXPECT_FALSE(ParseJsonText(R"({"a":)", doc));
  EXPECT_TRUE(doc.IsNull());
  EXPECT_TRUE(ParseJsonText("[2]", doc));
  EXPECT_EQ(doc[0].GetInt(), 2);
}

}  // namespace
}  // namespace zavenko
