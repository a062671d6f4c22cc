// The dubbing unit's data.json and list.xml as the dubbing pages read them: times, the two
// texts built for the page, and files that are damaged or hostile.
#include "zavenko/pages/dubbing/dubbing_data.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace zavenko {
namespace dubbing {
namespace {

// Each helper writes a text to disk and reads it back through the real reader, so the file checks
// are tested along with the parsing. A second call in one test overwrites the first file.
class DubbingDataTest : public ::testing::Test {
 protected:
  DubbingData Json(const std::string& text) {
    dir_.WriteFile("data.json", text);
    return ReadDataJson(dir_.Join("data.json"));
  }
  DubbingData Xml(const std::string& text) {
    dir_.WriteFile("list.xml", text);
    return ReadListXml(dir_.Join("list.xml"));
  }
  // Only the start time varies; the other members are empty or 0, so a wrong result can come only
  // from the time text.
  static std::string Sentence(const std::string& start) {
    return R"({"detailList":[{"senId":1,"startTime":")" + start +
           R"(","endTime":"","duration":"","priority":0}]})";
  }
  zavtest::TempDir dir_;
};

// A time needs minutes and seconds: "1:05" is 1 * 60 + 5 = 65. The digits after the point keep
// their place, so ".05" is 0.05 and not 0.5, and only three of them count. Empty parts are
// skipped, which makes "1::5" 65 too. One part, three parts or no text gives -1, which marks a
// time that could not be read.
TEST_F(DubbingDataTest, TimeTextsBecomeSecondsWithTheirMilliseconds) {
  const struct {
    const char* text;
    double seconds;
  } cases[] = {{"00:01.5", 1.5},   {"00:03.25", 3.25}, {"00:03.05", 3.05}, {"1:05", 65},
               {"00:02.1234", 2.123}, {"5", -1},       {"1:2:3", -1},      {"", -1},
               {"1::5", 65}};
  for (const auto& c : cases) {
    DubbingData data = Json(Sentence(c.text));
    // The next line indexes the first sentence, so an empty list has to stop the test here.
    ASSERT_EQ(data.sentences.size(), 1u) << c.text;
    EXPECT_DOUBLE_EQ(data.sentences[0].start, c.seconds) << c.text;
  }
}

// The member "other" is unknown to the reader and must not disturb it.
TEST_F(DubbingDataTest, SentencesBecomeTheRecordingListAndTheEscapedTextToDub) {
  DubbingData data = Json(R"({"other": 1,
    "cartoon": {"name": "Peppa <b>", "video": "v.mp4", "bgMusic": "bg.mp3",
                "previewImg": "p.jpg", "datFile": "e.dat"},
    "detailList": [
      {"role": "Peppa", "content": "It's <script>x</script> & me", "senId": 3,
       "startTime": "00:01.5", "endTime": "00:03.25", "duration": "00:01.75", "priority": 1},
      {"role": "爸爸", "content": "你好", "senId": 4, "startTime": "1:05",
       "endTime": "x", "duration": "00:01", "priority": 2}]})");
  ASSERT_TRUE(data.loaded && data.has_cartoon && data.has_sentences);
  EXPECT_EQ(data.title, "Peppa <b>");
  EXPECT_EQ(data.video, "v.mp4");
  EXPECT_EQ(data.music, "bg.mp3");
  EXPECT_EQ(data.picture, "p.jpg");
  EXPECT_EQ(data.eval_data, "e.dat");
  // Whole seconds keep a decimal point (65.0), and the unreadable end time "x" is written as -1.0.
  // The mp3 member is there but empty.
  EXPECT_EQ(SentenceRecordingsJson(data),
            R"([{"senId":3,"stime":1.5,"etime":3.25,"duration":1.75,"priority":1,"mp3":""},)"
            R"({"senId":4,"stime":65.0,"etime":-1.0,"duration":1.0,"priority":2,"mp3":""}])");
  // Each sentence becomes its own paragraph of role, colon and content. Angle brackets and the
  // ampersand are escaped, while the apostrophe stays as it is.
  EXPECT_EQ(DubbingTextHtml(data),
            "<p>Peppa:It's &lt;script&gt;x&lt;/script&gt; &amp; me</p><p>爸爸:你好</p>");
}

TEST_F(DubbingDataTest, MembersOfTheWrongTypeReadAsEmptyAndAMissingListAsNoSentences) {
  DubbingData data = Json(R"({"cartoon": {"name": 5, "video": null},
                              "detailList": [7, {"senId": "3", "priority": 1.5}]})");
  ASSERT_TRUE(data.loaded);
  EXPECT_EQ(data.title, "");
  // The bare 7 in the list still takes a place as a sentence with default values, so the positions
  // of the later ones do not shift.
  ASSERT_EQ(data.sentences.size(), 2u);
  // Numbers are not converted: the text "3" and the fraction 1.5 both read as 0.
  EXPECT_EQ(data.sentences[1].senId, 0);
  EXPECT_EQ(data.sentences[1].priority, 0);
  EXPECT_EQ(data.sentences[0].start, -1);

  data = Json(R"({"cartoon": [], "detailList": {}})");
  EXPECT_TRUE(data.loaded);
  // A container of the wrong kind counts as absent, but the document itself still counts as
  // loaded.
  EXPECT_FALSE(data.has_cartoon || data.has_sentences);
  EXPECT_EQ(SentenceRecordingsJson(data), "[]");
  EXPECT_EQ(DubbingTextHtml(data), "");
}

TEST_F(DubbingDataTest, DamagedOrHostileFilesAreRefusedWhole) {
  // The brackets are never closed, and there are enough of them to exhaust the stack of a parser
  // that recurses without a limit.
  const std::string deep(1000000, '[');
  const std::string many = [] {
    std::string list = R"({"detailList":[)";
    // The loop includes kMaxSentences itself, so the list has one sentence more than the limit.
    for (size_t i = 0; i <= kMaxSentences; ++i) list += i ? ",{}" : "{}";
    return list + "]}";
  }();
  const std::string cases[] = {
      "",
      "[1, 2]",
      R"({"cartoon": {"name": "cut)",
      R"({"cartoon": {"name": "a\u0000b"}})",
      std::string(R"({"cartoon": {"name": "a)") + '\0' + R"(b"}})",
      R"({"detailList": [)" + deep,
      many,
      R"({"cartoon": {"name": ")" + std::string(100000, 'x') + R"("}})",
      R"({"detailList": [{"content": ")" + std::string(100000, 'x') + R"("}]})",
  };
  for (const std::string& text : cases) {
    DubbingData data = Json(text);
    EXPECT_FALSE(data.loaded) << text.substr(0, 60);
    // A refused file leaves nothing behind: no title or sentence read before the fault may remain,
    // and the JSON text is still a valid empty list.
    EXPECT_TRUE(data.sentences.empty());
    EXPECT_EQ(data.title, "");
    EXPECT_EQ(SentenceRecordingsJson(data), "[]");
  }
  // The wrapping adds 8 bytes, so the file is kMaxDataBytes + 8 long and over the limit although
  // its JSON is well formed.
  dir_.WriteFile("big.json", "{\"a\":\"" + std::string(kMaxDataBytes, 'x') + "\"}");
  EXPECT_FALSE(ReadDataJson(dir_.Join("big.json")).loaded);
  EXPECT_FALSE(ReadDataJson(dir_.Join("missing.json")).loaded);
  EXPECT_FALSE(ReadDataJson(dir_.path()).loaded);  // a folder
}

TEST_F(DubbingDataTest, ListXmlGivesTheMediaAndOnlyTheFirstItem) {
  DubbingData data = Xml(R"(<xml><partName>Part &lt;1&gt;</partName><playUrl>a b.mp4</playUrl>
      <wavUrl>bg.wav</wavUrl><tnimage>t.jpg</tnimage><items>
      <item><content>Hello &amp; &lt;i&gt;bye</content><itemdata>d1.dat</itemdata></item>
      <item><content>Second</content><itemdata>d2.dat</itemdata></item>
      <item><content>Third</content></item></items></xml>)");
  ASSERT_TRUE(data.loaded && data.has_item);
  EXPECT_EQ(data.title, "Part <1>");
  EXPECT_EQ(data.video, "a b.mp4");
  EXPECT_EQ(data.music, "bg.wav");
  EXPECT_EQ(data.picture, "t.jpg");
  EXPECT_EQ(data.eval_data, "d1.dat");
  // The text comes out escaped once, not twice, and without the paragraph tags that data.json
  // sentences get.
  EXPECT_EQ(DubbingTextHtml(data), "Hello &amp; &lt;i&gt;bye");

  data = Xml("<xml><partName>P</partName></xml>");
  EXPECT_TRUE(data.loaded);
  // A list without items is still a loaded document, so callers have to check has_item apart from
  // loaded.
  EXPECT_FALSE(data.has_item);
  EXPECT_EQ(DubbingTextHtml(data), "");

  EXPECT_FALSE(Xml("<xml><partName>cut").loaded);
  EXPECT_FALSE(Xml("<xml><partName>" + std::string(100000, 'x') + "</partName></xml>").loaded);
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  EXPECT_FALSE(Xml("<xml>" + deep).loaded);
}

}  // namespace
}  // namespace dubbing
}  // namespace zavenko
