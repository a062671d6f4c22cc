// The timed-test reader over a real test's list.xml (fixtures/timed_test/list.xml) and over
// hostile ones: nesting a million deep, texts of 100,000 characters, NUL, "</script>",
// addresses that leave the test's folder, too many entries, broken XML.
#include "zavenko/pages/timed_test.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "zavenko/util/downloaded_pages.h"

namespace zavtest {
namespace {

using zavenko::page_kit::ReadTimedTest;
using zavenko::page_kit::TimedTest;
using zavenko::page_kit::TimedTestError;
using zavenko::page_kit::TimedTestOptions;
using zavenko::page_kit::UnitTimedTestPlace;

// Gives the fixture's bytes unchanged, read in 4096-byte pieces in binary mode so that no platform
// alters line ends. A file that cannot be opened gives an empty string instead of a failure, which
// is why the first test asserts that the text is not empty before reading it.
std::string FixtureText() {
  FILE* file = fopen(ZAV_TIMED_TEST_FIXTURE, "rb");
  std::string text;
  if (!file) return text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  fclose(file);
  return text;
}

// Passes the size explicitly instead of relying on a terminator. The check is an EXPECT because
// gtest's ASSERT macros return without a value and cannot be used in a function that returns one;
// the message is cut to 200 characters to keep huge inputs out of the log.
rapidjson::Document Parsed(const std::string& json) {
  rapidjson::Document doc;
  doc.Parse(json.c_str(), json.size());
  EXPECT_FALSE(doc.HasParseError()) << json.substr(0, 200);
  return doc;
}

// gtest builds a new fixture object for each test, so every test starts with its own folder.
// Inside one test the calls to Read share one list.xml, each overwriting the last, and the test on
// reading a file again depends on that.
class TimedTestReader : public ::testing::Test {
 protected:
  // The test of type 20, id 7.
  TimedTest Read(const std::string& list, const TimedTestOptions& options = {}) {
    // The folder has to agree with the type and id passed on the next line, and with the "20/7" in
    // the expected addresses.
    dir_.WriteFile("unit_zip_dl/20/7/list.xml", list);
    return ReadTimedTest(UnitTimedTestPlace(dir_.path(), 20, 7), options);
  }
  // The text goes in as it is, with no escaping: callers write entities such as &lt; themselves
  // when they mean characters, and plain tags when they mean elements.
  static std::string Xml(const std::string& inside) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml>" + inside + "</xml>";
  }
  // Writes only the id, so an empty second argument makes an item with no name, score, times or
  // recordings.
  static std::string Item(const std::string& id, const std::string& inside) {
    return "<item><itemId>" + id + "</itemId>" + inside + "</item>";
  }
  TempDir dir_;
};

TEST_F(TimedTestReader, RealTestGivesItsTreeScheduleSectionsAndMedia) {
  const std::string list = FixtureText();
  ASSERT_FALSE(list.empty()) << ZAV_TIMED_TEST_FIXTURE;
  const TimedTest test = Read(list);
  ASSERT_TRUE(test.loaded);
  EXPECT_EQ(test.error, TimedTestError::kNone);
  EXPECT_EQ(test.video_url, "vidavo://webapps/unit_zip_dl/20/7/v.mp4");
  EXPECT_EQ(test.overlay_url, zavenko::DownloadedPageAddress("20/7", "o.html"));
  EXPECT_EQ(test.answer_url, zavenko::DownloadedPageAddress("20/7", "answer/index.html"));
  EXPECT_EQ(test.report_url, zavenko::DownloadedPageAddress("20/7", "report.html"));
  // The expected page addresses come from the same helper the program offers, so they would follow
  // a change of scheme unnoticed. This line pins the scheme itself; rfind from position 0 can only
  // match at the start.
  EXPECT_EQ(test.answer_url.rfind("vidavo-unit://", 0), 0u) << test.answer_url;
  EXPECT_EQ(test.play_beep, 1);
  // The sum of the item scores: 5.0 + 2.5 + 10.0 + 0.0, the missing one counting nothing.
  EXPECT_DOUBLE_EQ(test.total_score, 17.5);
  // The requirement is plain text, not JSON: after the Chinese words it holds a quote, a backslash
  // and a quote, with no escaping added.
  EXPECT_EQ(test.requirement, "发音准确，语调自然 \"\\\"");
  // Root, section 1 and its two items, section 2 and its two: ids 1 to 7, parents 2 and 5;
  // a clock text that is not h:m:s is -1, a missing score 0.0.
  EXPECT_EQ(test.json_nodes,
            "[{\"id\":1,\"pId\":0,\"name\":\"八年级 听说测验 一\",\"open\":true,\"canPlay\":false},"
            "{\"id\":2,\"pId\":1,\"name\":\"第一节 朗读短文\",\"open\":true,\"canPlay\":true,"
            "\"stime\":5,\"etime\":90},"
            "{\"id\":3,\"pId\":2,\"name\":\"Good morning, everyone.\",\"canPlay\":true,"
            "\"itemId\":\"s1.i1\",\"stime\":5,\"etime\":20,\"itemScore\":5.0},"
            "{\"id\":4,\"pId\":2,\"name\":\"How are you today?\",\"canPlay\":true,"
            "\"itemId\":\"s1.i2\",\"stime\":90,\"etime\":-1,\"itemScore\":2.5},"
            "{\"id\":5,\"pId\":1,\"name\":\"第二节 回答问题\",\"open\":true,\"canPlay\":true,"
            "\"stime\":120,\"etime\":180},"
            "{\"id\":6,\"pId\":5,\"name\":\"What is your name?\",\"canPlay\":true,"
            "\"itemId\":\"s2.i1\",\"stime\":120,\"etime\":150,\"itemScore\":10.0},"
            "{\"id\":7,\"pId\":5,\"name\":\"Where do you live?\",\"canPlay\":true,"
            "\"itemId\":\"s2.i2\",\"stime\":150,\"etime\":180,\"itemScore\":0.0}]");
  // A recording's id joins section, item and recording, so s1.i2.r2 is the second recording of the
  // first section's second item. Times are in seconds, and an item without recordings, like both
  // in s2, adds no entry.
  EXPECT_EQ(
      test.json_recordings,
      "[{\"recId\":\"s1.i1.r1\",\"stime\":10,\"etime\":18,\"evalType\":\"read\",\"mp3\":\"\"},"
      "{\"recId\":\"s1.i2.r1\",\"stime\":30,\"etime\":36,\"evalType\":\"read\",\"mp3\":\"\"},"
      "{\"recId\":\"s1.i2.r2\",\"stime\":40,\"etime\":46,\"evalType\":\"answer\","
      "\"mp3\":\"\"}]");
  // A section's score is the sum of its items: 5.0 + 2.5 = 7.5 and 10.0 + 0.0 = 10.0.
  EXPECT_EQ(test.json_sections,
            "[{\"secId\":\"s1\",\"secName\":\"第一节 朗读短文\",\"secScore\":7.5},"
            "{\"secId\":\"s2\",\"secName\":\"第二节 回答问题\",\"secScore\":10.0}]");
  // Proposals stay text (the page shows them as text); nothing inside can end the script.
  EXPECT_EQ(test.json_proposals,
            "[{\"level\":\"优秀\",\"proposals\":[\"继续保持 \\u003cb>\",\"say \\\"hi\\\"\"]},"
            "{\"level\":\"良好\",\"proposals\":[\"多听多读\"]}]");
  // The counts agree with the arrays above: the seven nodes are the root, two sections and four
  // items.
  EXPECT_EQ(test.sections, 2);
  EXPECT_EQ(test.items, 4);
  EXPECT_EQ(test.recordings, 3);
}

// The exam papers' recordings carry no evaluation type.
TEST_F(TimedTestReader, RecordingsWithoutEvalTypeForPapers) {
  TimedTestOptions paper;
  paper.rec_eval_type = false;
  const TimedTest test = Read(FixtureText(), paper);
  ASSERT_TRUE(test.loaded);
  // Four members remain, recId, stime, etime and mp3: the type is left out altogether, not written
  // as an empty text.
  EXPECT_EQ(Parsed(test.json_recordings)[0].MemberCount(), 4u);
  EXPECT_FALSE(Parsed(test.json_recordings)[0].HasMember("evalType"));
}

// A page reads its test at every render and what was read is kept: a file rewritten at once
// (same size, within the same second) shows its new content, with the other options too,
// and a file that is gone reads as missing.
TEST_F(TimedTestReader, AFileReadAgainShowsItsContentAsItIsNow) {
  const std::string first = Xml("<unitName>Paper A</unitName>");
  const std::string second = Xml("<unitName>Paper B</unitName>");
  // Guards the premise of the test: with unequal sizes, a check of the file's size alone would
  // notice the rewrite.
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(Read(first).unit_name, "Paper A");
  EXPECT_EQ(Read(first).unit_name, "Paper A");
  EXPECT_EQ(Read(second).unit_name, "Paper B");
  const TimedTest full = Read(FixtureText());
  TimedTestOptions paper;
  paper.rec_eval_type = false;
  // The file's content is the same as in the read before and only the options differ, so a result
  // kept without regard to the options would still carry evalType here. The next line goes back to
  // the default options and must get the full recordings again.
  EXPECT_FALSE(Parsed(Read(FixtureText(), paper).json_recordings)[0].HasMember("evalType"));
  EXPECT_EQ(Read(FixtureText()).json_recordings, full.json_recordings);
  ASSERT_EQ(remove(dir_.Join("unit_zip_dl/20/7/list.xml").c_str()), 0);
  // Calls the reader directly, because Read would write the file anew.
  const TimedTest gone = ReadTimedTest(UnitTimedTestPlace(dir_.path(), 20, 7));
  EXPECT_FALSE(gone.loaded);
  EXPECT_EQ(gone.error, TimedTestError::kMissing);
}

TEST_F(TimedTestReader, MissingPartsReadAsEmptyAndMissingFilesAsNotDownloaded) {
  // An empty nodes field means that the node list is not compared for that row; recordings are
  // compared for every row. Well-formed XML with another root still loads, as a lone unnamed root
  // node, while cut-off XML and an empty file are unreadable.
  struct Case {
    const char* name;
    std::string list;
    bool loaded;
    TimedTestError error;
    std::string nodes, recordings;
  } cases[] = {
      {"no root", "<?xml version=\"1.0\"?><other/>", true, TimedTestError::kNone,
       "[{\"id\":1,\"pId\":0,\"name\":\"\",\"open\":true,\"canPlay\":false}]", "[]"},
      {"no mp3Recs",
       Xml("<sections><section><secId>a</secId><items>" + Item("1", "") +
           "</items></section></sections>"),
       true, TimedTestError::kNone, "", "[]"},
      {"broken", "<xml><sections>", false, TimedTestError::kUnreadable, "[]", "[]"},
      {"empty file", "", false, TimedTestError::kUnreadable, "[]", "[]"},
  };
  for (const Case& c : cases) {
    const TimedTest test = Read(c.list);
    EXPECT_EQ(test.loaded, c.loaded) << c.name;
    EXPECT_EQ(test.error, c.error) << c.name;
    if (!c.nodes.empty()) {
      EXPECT_EQ(test.json_nodes, c.nodes) << c.name;
    }
    EXPECT_EQ(test.json_recordings, c.recordings) << c.name;
    if (c.loaded) {
      EXPECT_EQ(test.video_url, "") << c.name;
      EXPECT_FALSE(test.names_answer) << c.name;
    }
  }
  // Row 1 is "no mp3Recs", whose nodes the loop skipped: root, section and item make three. The
  // index depends on the order of the table.
  EXPECT_EQ(Parsed(Read(cases[1].list).json_nodes).Size(), 3u);
  // No unit root, or no file in it.
  TempDir empty;
  EXPECT_EQ(ReadTimedTest(UnitTimedTestPlace(empty.path(), 20, 7)).error, TimedTestError::kMissing);
  // Now the unit root exists and holds a neighbouring test, so id 7 must be reported missing for
  // its own folder.
  empty.WriteFile("unit_zip_dl/20/8/list.xml", Xml(""));
  EXPECT_EQ(ReadTimedTest(UnitTimedTestPlace(empty.path(), 20, 7)).error, TimedTestError::kMissing);
  EXPECT_TRUE(ReadTimedTest(UnitTimedTestPlace(empty.path(), 20, 8)).loaded);
  // A place whose folder leaves the unit root reads nothing, even where a file lies.
  zavenko::page_kit::TimedTestPlace outside = UnitTimedTestPlace(empty.path(), 20, 8);
  outside.folder = "../20/8";
  EXPECT_EQ(ReadTimedTest(outside).error, TimedTestError::kMissing);
  // The missing-test case in tasktest_webkit.cpp expects this same sentence on the page, so new
  // wording has to change in both.
  EXPECT_STREQ(zavenko::page_kit::TimedTestErrorText(TimedTestError::kMissing),
               "测验内容还没有下载，请返回作业详情下载后再打开。");
}

// An address that would leave the test's folder, or name a drive or another scheme, gives no
// address at all; the file still says it names a page.
TEST_F(TimedTestReader, AddressesOutsideTheTestsFolderAreDropped) {
  // The climbing need not come first: "a/../../b.html" enters a, returns to the test's folder and
  // then goes one above it, so looking only at the start of the text is not enough.
  for (const char* text : {"../../sys.db", "/etc/passwd", "a/../../b.html", "C:\\x.html",
                           "javascript:alert(1)", "a\\..\\b", "http://evil/x.html"}) {
    const std::string bad = text;
    const TimedTest test =
        Read(Xml("<videoUrl>" + bad + "</videoUrl><overlayUrl>" + bad + "</overlayUrl><answerUrl>" +
                 bad + "</answerUrl><reportUrl>" + bad + "</reportUrl>"));
    // A refused address costs only itself; the rest of the test still loads.
    ASSERT_TRUE(test.loaded) << bad;
    EXPECT_EQ(test.video_url, "") << bad;
    EXPECT_EQ(test.overlay_url, "") << bad;
    EXPECT_EQ(test.answer_url, "") << bad;
    EXPECT_EQ(test.report_url, "") << bad;
    // With the empty addresses above, these flags let a caller tell a page that was named but
    // refused from one that was never named.
    EXPECT_TRUE(test.names_answer && test.names_report) << bad;
  }
}

// Outside texts reach the JSON as data: "</script>" cannot end the script element, quotes
// and backslashes are escaped for JSON, markup stays text.
TEST_F(TimedTestReader, HostileTextsStayDataInTheJson) {
  // The entities keep the list well-formed; the XML parser turns them back into real angle
  // brackets, so the JSON writer meets the dangerous characters themselves.
  const TimedTest test = Read(
      Xml("<unitName>&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;</unitName><sections>"
          "<section><secId>\"s\\</secId><secName>&lt;img src=x onerror=alert(1)&gt;</secName>"
          "<items>" +
          Item("i&lt;/SCRIPT&gt;", "<itemName>a\u2028b</itemName><itemScore>1e999</itemScore>") +
          "</items></section></sections>"));
  ASSERT_TRUE(test.loaded);
  // Forbidding every "<" covers a closing script tag in any letter case. Parsed is called for its
  // own check, and its result is dropped.
  for (const std::string* json : {&test.json_nodes, &test.json_sections}) {
    EXPECT_EQ(json->find('<'), std::string::npos) << *json;
    Parsed(*json);
  }
  // Node 0 is the root, 1 the section and 2 the item. Comparing the decoded values shows that
  // escaping loses nothing: the item's id is the section's id, a dot and its own id.
  rapidjson::Document nodes = Parsed(test.json_nodes);
  EXPECT_STREQ(nodes[0]["name"].GetString(), "</script><script>alert(1)</script>");
  EXPECT_STREQ(nodes[2]["itemId"].GetString(), "\"s\\.i</SCRIPT>");
  // A score no page can write counts 0.
  EXPECT_EQ(nodes[2]["itemScore"].GetDouble(), 0.0);
  // 1e999 is beyond the range of a double and JSON has no infinity, so the total must stay finite
  // as well.
  EXPECT_DOUBLE_EQ(test.total_score, 0);
}

TEST_F(TimedTestReader, HostileShapesAreRefusedWithTheirReason) {
  const std::string long_text(100000, 'x');
  std::string deep;
  // Opening and closing tags match, so depth is the only reason to refuse. The text is 7,000,000
  // characters, less than the 9,437,184 spaces of the oversized row, and a reader that called
  // itself once per level would need a million stack frames.
  for (int i = 0; i < 1000000; ++i) deep += "<a>";
  for (int i = 0; i < 1000000; ++i) deep += "</a>";
  std::string many_items, many_recs;
  // One more than the 1000 items accepted at the end of this test.
  for (int i = 0; i < 1001; ++i) many_items += Item(std::to_string(i), "");
  // All of these go into a single item, so the number of items cannot be what refuses them.
  for (int i = 0; i < 2001; ++i) many_recs += "<mp3Rec><recId>r</recId></mp3Rec>";
  std::string nul_inside = Xml("<unitName>ab") + std::string(1, '\0') + "cd</unitName>";
  struct Case {
    const char* name;
    std::string list;
    TimedTestError error;
  } cases[] = {
      {"a million deep", Xml(deep), TimedTestError::kTooDeep},
      {"deep in an unread element", Xml("<other>" + deep + "</other>"), TimedTestError::kTooDeep},
      {"long unit name", Xml("<unitName>" + long_text + "</unitName>"),
       TimedTestError::kTextTooLong},
      {"long proposal",
       Xml("<evaluation><item><proposals><proposal>" + long_text +
           "</proposal></proposals></item></evaluation>"),
       TimedTestError::kTextTooLong},
      {"long text in CDATA",
       Xml("<evaluation><requirement><![CDATA[" + long_text + "]]></requirement></evaluation>"),
       TimedTestError::kTextTooLong},
      {"too many items",
       Xml("<sections><section><items>" + many_items + "</items></section></sections>"),
       TimedTestError::kTooMany},
      {"too many recordings",
       Xml("<sections><section><items>" + Item("1", "<mp3Recs>" + many_recs + "</mp3Recs>") +
           "</items></section></sections>"),
       TimedTestError::kTooMany},
      {"NUL inside", nul_inside, TimedTestError::kUnreadable},
      {"bigger than any list", Xml(std::string(9u << 20, ' ')), TimedTestError::kUnreadable},
  };
  for (const Case& c : cases) {
    const TimedTest test = Read(c.list);
    EXPECT_FALSE(test.loaded) << c.name;
    EXPECT_EQ(test.error, c.error) << c.name;
    // A refusal leaves no partial tree, and "[]" is still valid JSON for a page to embed.
    EXPECT_EQ(test.json_nodes, "[]") << c.name;
    EXPECT_EQ(test.json_recordings, "[]") << c.name;
    EXPECT_STRNE(zavenko::page_kit::TimedTestErrorText(test.error), "") << c.name;
  }
  // Just inside the limits is still a test.
  std::string items;
  for (int i = 0; i < 1000; ++i) items += Item(std::to_string(i), "");
  const TimedTest largest =
      Read(Xml("<unitName>" + std::string(8000, 'x') + "</unitName><sections><section><items>" +
               items + "</items></section></sections>"));
  EXPECT_TRUE(largest.loaded);
  // The full count shows that the items were all read, not cut off at some smaller number without
  // an error.
  EXPECT_EQ(largest.items, 1000);
}

}  // namespace
}  // namespace zavtest
