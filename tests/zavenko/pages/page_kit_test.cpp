// The shared steps of the page controllers: query numbers, SQL literals, the endings after a
// database error, grade words and keys, the flags, the unit query echo, cached pictures,
// unit folders and addresses, the last result, the neighbouring units and JSON inside a
// page script.
#include "zavenko/pages/page_kit.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "tests/support/db_fixture.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/json_text.h"

namespace zavenko {
namespace page_kit {
namespace {

// A PNG's first bytes are enough for the picture test.
const std::string kPngBytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// Blanks and one sign may lead, reading stops at the first character that is no digit, and a text
// with no digits gives 0. So "  -7x" is -7 and "4 5" is 4. A value beyond int32_t stops at the
// nearer limit instead of wrapping, as 99999999999 shows by giving 2147483647.
TEST(PageKit, DecimalReading) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"12", 12},
      {"  -7x", -7},
      {"+3", 3},
      {"4 5", 4},
      {"0012", 12},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << c.text;
}

// The literal brings its own outer quotes and doubles each quote inside, so a text with quotes
// stays one string for SQLite and cannot end the literal early. An empty text still gives a
// complete literal, the two quotes.
TEST(PageKit, SqlTextLiteralOnlyCompares) {
  EXPECT_EQ(SqlTextLiteral("三年级"), "'三年级'");
  EXPECT_EQ(SqlTextLiteral("x' OR '1'='1"), "'x'' OR ''1''=''1'");
  EXPECT_EQ(SqlTextLiteral(""), "''");
}

// Three ways to a grade are held together here: key to word, word to key, and stage with grade
// number to word. All match exactly, without trimming, case folding or dropping zeros, so "G1",
// "g1 " and "g01" find nothing. No match is an empty string, not an error.
TEST(PageKit, GradeVocabularies) {
  const struct {
    const char* key;
    const char* word;
  } keys[] = {{"g1", "一年级"}, {"g6", "六年级"}, {"g9", "九年级"}, {"g10", "高一"},
              {"g12", "高三"},  {"G1", ""},       {"g13", ""},      {"g0", ""},
              {"", ""},         {"g1 ", ""},      {"g01", ""}};
  for (const auto& k : keys) EXPECT_EQ(GradeWordOfKey(k.key), k.word) << k.key;

  // The other way: the whole word, exactly.
  const struct {
    const char* word;
    const char* key;
  } words[] = {{"一年级", "g1"}, {"六年级", "g6"}, {"七年级", "g7"}, {"九年级", "g9"},
               {"高一", "g10"},  {"高二", "g11"},  {"高三", "g12"},  {"高二 ", ""},
               {" 高二", ""},    {"高", ""},       {"十年级", ""},   {"", ""},
               {"g11", ""}};
  for (const auto& w : words) EXPECT_EQ(GradeKeyOf(w.word), w.key) << w.word;

  // The grade counts from 1 within its stage, not across the school years: stage 2 grade 1 is the
  // seventh year, and stage 1 grade 1 is the tenth. Stage 3 has six grades and stages 2 and 1 have
  // three each, so 3/7 and 2/4 give an empty word.
  const struct {
    int stage, grade;
    const char* word;
  } stages[] = {{3, 1, "一年级"}, {3, 6, "六年级"}, {3, 7, ""},     {2, 1, "七年级"},
                {2, 3, "九年级"}, {2, 4, ""},       {1, 1, "高一"}, {1, 3, "高三"},
                {0, 1, ""},       {4, 1, ""}};
  for (const auto& s : stages)
    EXPECT_EQ(StageGradeWord(s.stage, s.grade), s.word) << s.stage << "/" << s.grade;

  // The test is on the exact word, not the key: "g1" counts as no primary grade although its word
  // does, and so does the word with a blank after it.
  const struct {
    const char* grade;
    int animal;
  } animals[] = {{"一年级", 1}, {"三年级", 1}, {"六年级", 1},  {"七年级", 0},
                 {"高一", 0},   {"", 0},       {"一年级 ", 0}, {"g1", 0}};
  for (const auto& a : animals) EXPECT_EQ(IsPrimaryGradeName(a.grade), a.animal) << a.grade;
  EXPECT_STREQ(UnitZipState(true), "already_zipfile");
  EXPECT_STREQ(UnitZipState(false), "none_zipfile");
}

// Without a query value the state is 1 when not real time and 0 when real time. Any non-empty
// query value replaces that and is read as a decimal, so "x" gives 0 even where the default would
// be 1, and "-3" passes through without a range check.
TEST(PageKit, EvalStateAndItsQueryOverride) {
  const struct {
    bool real_time;
    const char* query;  // the query's "evalState"
    int state;
  } cases[] = {
      {false, "", 1}, {true, "", 0},   {false, "0", 0}, {true, "2", 2},
      {true, "x", 0}, {false, "x", 0}, {true, " 1", 1}, {false, "-3", -3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EvalStateOf(c.real_time, c.query), c.state) << c.real_time << " " << c.query;
  // The form without a query must agree with the rows above whose query is empty.
  EXPECT_EQ(EvalStateOf(false), 1);
  EXPECT_EQ(EvalStateOf(true), 0);
}

TEST(PageKit, CachedPictures) {
  zavtest::TempDir dir;
  dir.WriteFile("activity_img_dl/book/cover.png", kPngBytes);
  // The name ends in .png but the bytes do not begin as a picture, so a lookup that only asked
  // whether the file exists would wrongly report it as cached.
  dir.WriteFile("activity_img_dl/book/notes.png", "not a picture");
  // Each family looks in its own place: book and bookext in folders of their own, stage pictures
  // directly in activity_img_dl.
  dir.WriteFile("activity_img_dl/bookext/ext.png", kPngBytes);
  dir.WriteFile("activity_img_dl/stage.png", kPngBytes);
  const std::string server = "http://127.0.0.1:1/";
  // The file name is what follows the last slash of the whole address, and only then is it cut at
  // "?" or "#". So "cover.png?v=2" finds cover.png, while "img/cover.png#top?x/y" looks for "y",
  // because its last slash lies behind the "#".
  const struct {
    PictureFamily family;
    const char* picurl;
    bool has;
    // Filled for any plain file name, even when no usable file is there, so has_pic and not this
    // text tells whether the cached copy can be shown.
    const char* local;
    // Filled only when there is no cached picture; it is empty too for an empty picurl and for the
    // family kNone.
    std::string web;
  } cases[] = {
      {PictureFamily::kBook, "img/cover.png", true, "../activity_img_dl/book/cover.png", ""},
      {PictureFamily::kBook, "img/other.png", false, "../activity_img_dl/book/other.png",
       server + "img/other.png"},
      // Not a picture by its bytes: the web copy shows.
      {PictureFamily::kBook, "img/notes.png", false, "../activity_img_dl/book/notes.png",
       server + "img/notes.png"},
      {PictureFamily::kBook, "http://cdn.example/a/cover.png", true,
       "../activity_img_dl/book/cover.png", ""},
      {PictureFamily::kBook, "https://cdn.example/a/b.png", false, "../activity_img_dl/book/b.png",
       "https://cdn.example/a/b.png"},
      {PictureFamily::kBook, "https://cdn.example/a/cover.png?v=2", true,
       "../activity_img_dl/book/cover.png", ""},
      {PictureFamily::kBook, "img/cover.png#top?x/y", false, "../activity_img_dl/book/y",
       server + "img/cover.png#top?x/y"},
      {PictureFamily::kBook, "img/cover.png#top", true, "../activity_img_dl/book/cover.png", ""},
      {PictureFamily::kBookExt, "ext.png", true, "../activity_img_dl/bookext/ext.png", ""},
      {PictureFamily::kStage, "x/stage.png", true, "../activity_img_dl/stage.png", ""},
      // Exactly one "/" between the server and its own address; a scheme counts only at the
      // start.
      {PictureFamily::kStage, "/img/s.png", false, "../activity_img_dl/s.png",
       server + "img/s.png"},
      {PictureFamily::kStage, "img/http://x/s.png", false, "../activity_img_dl/s.png",
       server + "img/http://x/s.png"},
      // Names that are no plain file name are never looked for on disk.
      {PictureFamily::kBook, "img/..", false, "", server + "img/.."},
      {PictureFamily::kBook, "img/", false, "", server + "img/"},
      {PictureFamily::kBook, "", false, "", ""},
      {PictureFamily::kNone, "img/cover.png", false, "", ""},
  };
  // The server here ends without a slash and the picture address begins without one, so the
  // joining slash has to be added.
  EXPECT_EQ(FindCachedPicture(dir.path(), PictureFamily::kStage, "a/b.png", "http://s.example").web,
            "http://s.example/a/b.png");
  // A backslash ends a folder too; a base and an address of slashes alone leave one "/".
  const CachedPicture bare = FindCachedPicture(dir.path(), PictureFamily::kStage, "a\\b.png", "");
  EXPECT_EQ(bare.local, "../activity_img_dl/b.png");
  // Only the local name is cut at the backslash; the web address keeps it as it came, and with an
  // empty server it still gets its leading slash.
  EXPECT_EQ(bare.web, "/a\\b.png");
  EXPECT_EQ(FindCachedPicture(dir.path(), PictureFamily::kStage, "//", "///").web, "/");
  // One picture found into row after row keeps nothing of the row before.
  CachedPicture reused;
  // The rows run in this order through one reused object, so a row with a cached picture follows
  // rows that left a web address behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picurl);
    CachedPicture p = FindCachedPicture(dir.path(), c.family, c.picurl, server);
    EXPECT_EQ(p.has_pic, c.has);
    EXPECT_EQ(p.local, c.local);
    EXPECT_EQ(p.web, c.web);
    // A list's folder, listed once, answers as each look does.
    CachedPictureFolder folder(dir.path(), c.family);
    // The second pass asks the same folder object again, so an answer may not depend on whether
    // the folder has been asked before.
    for (int again = 0; again < 2; ++again) {
      CachedPicture listed = folder.Find(c.picurl, server);
      EXPECT_EQ(listed.has_pic, c.has);
      EXPECT_EQ(listed.local, c.local);
      EXPECT_EQ(listed.web, c.web);
    }
    // FindInto has to write all three fields each time. After img/notes.png, for example, the next
    // row expects an empty web address, and a field left alone would still hold the one for
    // notes.png.
    folder.FindInto(c.picurl, server, &reused);
    EXPECT_EQ(reused.has_pic, c.has);
    EXPECT_EQ(reused.local, c.local);
    EXPECT_EQ(reused.web, c.web);
  }
}

// The relative path is either appended as it is or refused whole with an empty string. Refused are
// an empty path, a leading slash, parent steps with either kind of slash, and a name with a colon
// such as "c:x".
TEST(PageKit, UnitFileAddresses) {
  EXPECT_EQ(UnitFileAddress(0, 42, "list.xml"), "../unit_zip_dl/0/42/list.xml");
  EXPECT_EQ(UnitFileAddress(1, 7, "audio/a.mp3"), "../unit_zip_dl/1/7/audio/a.mp3");
  for (const char* bad : {"../x", "a/../../b", "/etc/passwd", "", "a\\..\\b", "c:x"})
    EXPECT_EQ(UnitFileAddress(0, 1, bad), "") << bad;
  // This one is a path on disk under the program folder and has no slash at its end, unlike the
  // "../" addresses that pages use.
  EXPECT_EQ(UnitFolderPath("/p/", 0, 42), "/p/unit_zip_dl/0/42");
}

// One unit folder has four spellings that must stay in step: the disk folder, the list.xml in it,
// the page-relative address and the absolute one. Both addresses end with a slash so that a file
// name can simply be added. The id is a number, so a text "0501" read by ReadDecimal leads to
// folder 501.
TEST(PageKit, UnitFolderPathsAndAddresses) {
  const struct {
    const char* app_dir;
    int32_t type, id;
    const char* folder;
    const char* list;
    const char* address;
    const char* absolute;
  } cases[] = {
      {"/p/", 30, 501, "/p/unit_zip_dl/30/501", "/p/unit_zip_dl/30/501/list.xml",
       "../unit_zip_dl/30/501/", "vidavo://webapps/unit_zip_dl/30/501/"},
      // The separator goes in whatever the program folder ends with.
      {"/p", 30, 501, "/p/unit_zip_dl/30/501", "/p/unit_zip_dl/30/501/list.xml",
       "../unit_zip_dl/30/501/", "vidavo://webapps/unit_zip_dl/30/501/"},
      {"/p/", 0, ReadDecimal("0501"), "/p/unit_zip_dl/0/501", "/p/unit_zip_dl/0/501/list.xml",
       "../unit_zip_dl/0/501/", "vidavo://webapps/unit_zip_dl/0/501/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.app_dir) + " " + std::to_string(c.type) + "/" +
                 std::to_string(c.id));
    EXPECT_EQ(UnitFolderPath(c.app_dir, c.type, c.id), c.folder);
    EXPECT_EQ(UnitListPath(c.app_dir, c.type, c.id), c.list);
    EXPECT_EQ(UnitFolderAddress(c.type, c.id), c.address);
    EXPECT_EQ(UnitFolderAbsoluteAddress(c.type, c.id), c.absolute);
    EXPECT_EQ(UnitFileAddress(c.type, c.id, "a.mp3"), std::string(c.address) + "a.mp3");
  }
}

TEST(PageKit, JsonForScriptCannotCloseTheScript) {
  rapidjson::Document doc;
  ASSERT_TRUE(ParseJsonText(R"({"a":"</script><b>x</b>","n":[1,2]})", doc));
  std::string text = JsonForScript(doc);
  EXPECT_EQ(text.find('<'), std::string::npos);
  EXPECT_EQ(text, R"({"a":"\u003c/script>\u003cb>x\u003c/b>","n":[1,2]})");
  rapidjson::Document back;
  ASSERT_TRUE(ParseJsonText(text, back));
  EXPECT_STREQ(back["a"].GetString(), "</script><b>x</b>");
}

TEST(PageKit, JsonForScriptEscapesWhatAScriptParserCouldMisread) {
  rapidjson::Document doc;
  ASSERT_TRUE(ParseJsonText("{\"a\":\"x&amp;y \xE2\x80\xA8 \xE2\x80\xA9 it's\"}", doc));
  const std::string text = JsonForScript(doc);
  EXPECT_EQ(text, R"({"a":"x\u0026amp;y \u2028 \u2029 it's"})");
  rapidjson::Document back;
  ASSERT_TRUE(ParseJsonText(text, back));
  EXPECT_STREQ(back["a"].GetString(), "x&amp;y \xE2\x80\xA8 \xE2\x80\xA9 it's");
  // Characters that begin as the separators do stay as they are, and so does a separator's
  // first bytes at a string's end.
  const std::string dashes = "a\xE2\x80\x94" "b \xE2\x82\xAC \xE2\x80";
  // The dash is E2 80 94 and the euro sign E2 82 AC, so they share two bytes and one byte with the
  // separators E2 80 A8 and E2 80 A9. The final E2 80 has no third byte, so the check for a
  // separator must not read past the end of the string.
  std::string out;
  AppendScriptJsonString(dashes, &out);
  EXPECT_EQ(out, "\"" + dashes + "\"");
}

// Apart from its own escapes, the text is what the standard writer makes of any value.
TEST(PageKit, JsonForScriptWritesEveryValueAsTheStandardWriter) {
  // The values hold no "<", "&" or line separator, so both texts must match byte for byte. They
  // cover the limits of the signed and unsigned integer types, doubles, control characters, an
  // escaped key, empty containers, and E2 80 A7, the character just before the first separator.
  rapidjson::Document doc;
  ASSERT_TRUE(ParseJsonText(
      "{\"n\":[0,-1,2147483647,-2147483648,4294967295,9223372036854775807,"
      "-9223372036854775808,18446744073709551615,0.1,-2.5e-7,1e300,3.0],"
      "\"s\":\"q\\\" b\\\\ /\\n\\t\\r\\b\\f\\u0001\\u001f \xE4\xB8\xAD \xE2\x80\xA7\","
      "\"k\\n\\\"\":{},\"e\":[],\"t\":[true,false,null,{\"x\":[[]]}]}",
      doc));
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  doc.Accept(writer);
  EXPECT_EQ(JsonForScript(doc), std::string(buffer.GetString(), buffer.GetSize()));
  rapidjson::Value nul;
  // The explicit length 3 keeps the zero byte in the string; a length taken from the terminator
  // would stop after "a".
  nul.SetString("a\0b", 3, doc.GetAllocator());
  EXPECT_EQ(JsonForScript(nul), "\"a\\u0000b\"");
  // A number JSON cannot hold is written as null, not left out of the text.
  rapidjson::Value odd(rapidjson::kArrayType);
  // RapidJSON's writer by default refuses infinity and NaN, so these cannot be compared with its
  // output and the expected text is spelled out.
  odd.PushBack(std::numeric_limits<double>::infinity(), doc.GetAllocator());
  odd.PushBack(std::nan(""), doc.GetAllocator());
  EXPECT_EQ(JsonForScript(odd), "[null,null]");
}

TEST(PageKit, DatabasePartTellsWhetherItRanToItsEnd) {
  int steps = 0;
  EXPECT_TRUE(ReadPartially([&] { ++steps; }));
  EXPECT_FALSE(ReadPartially([&] {
    ++steps;
    throw sql::Exception("no such table");
  }));
  // Two steps for two calls: each function ran exactly once, and what it did before throwing is
  // kept.
  EXPECT_EQ(steps, 2);
  // Other exceptions are not the database part's to swallow.
  EXPECT_THROW(ReadPartially([] { throw std::runtime_error("other"); }), std::runtime_error);
}

// The three endings over one template that prints a value and the no-result marker.
TEST(PageKit, EndingsAfterADatabaseError) {
  zavtest::TempDir dir;
  dir.WriteFile("p.tpl", "<TMPL_VAR A>|<TMPL_VAR MARK>");
  enum Ending { kEmpty, kPartial, kPartialWithMarker, kThroughRunner };
  enum Read { kRunsToItsEnd, kFailsAfterSettingA };
  // The read sets A, may then throw, and sets MARK last. The page text therefore shows how far it
  // came: "a|" means A was kept and MARK never set, and an empty page means that A was dropped
  // with the rest.
  const struct {
    Ending ending;
    Read read;
    const char* page;
  } cases[] = {
      {kEmpty, kRunsToItsEnd, "a|found"},
      {kEmpty, kFailsAfterSettingA, ""},
      {kPartial, kRunsToItsEnd, "a|found"},
      {kPartial, kFailsAfterSettingA, "a|"},
      {kPartialWithMarker, kRunsToItsEnd, "a|found"},
      {kPartialWithMarker, kFailsAfterSettingA, "a|noresult"},
      {kThroughRunner, kRunsToItsEnd, "a|found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ending) + "/" + std::to_string(c.read));
    // A new template for each row, so that values set in one row cannot show up in the next.
    tmpl::Template page(dir.Join("p.tpl"));
    const Read how = c.read;
    auto read = [&page, how] {
      page["A"] = "a";
      if (how == kFailsAfterSettingA) throw sql::Exception("disk I/O error");
      page["MARK"] = "found";
    };
    std::string text;
    switch (c.ending) {
      case kEmpty:
        // This ending renders the page itself and gives an empty text after a database error, even
        // though A was already set. The two ReadPartially forms only tell whether the read
        // finished and leave process() to the caller.
        text = RenderOrEmptyPage(page, read);
        break;
      case kPartial:
        EXPECT_EQ(ReadPartially(read), how == kRunsToItsEnd);
        text = page.process();
        break;
      case kPartialWithMarker:
        // After a failure the named variable is set to "noresult"; after a full read it keeps what
        // the read put there, here "found".
        EXPECT_EQ(ReadPartially(page, "MARK", read), how == kRunsToItsEnd);
        text = page.process();
        break;
      case kThroughRunner:
        text = RenderThroughRunner(page, read);
        break;
    }
    EXPECT_EQ(text, c.page);
  }
  // None of them takes an error that is not the database's.
  tmpl::Template page(dir.Join("p.tpl"));
  auto other = [] { throw std::runtime_error("other"); };
  EXPECT_THROW(RenderOrEmptyPage(page, other), std::runtime_error);
  EXPECT_THROW(ReadPartially(page, "MARK", other), std::runtime_error);
  EXPECT_THROW(RenderThroughRunner(page, other), std::runtime_error);
}

class PageKitDb : public ::testing::Test {
 protected:
  PageKitDb() {
    // Folder and user are set before GetUserDb is called, because Exec counts on the user's
    // database being 7.db in this folder.
    runner_.SetAppDir(dir_.path());
    runner_.SetCurUserId(7);
    db_ = runner_.GetUserDb();
  }
  void Exec(const std::string& sql) {
    zavtest::RawSqlite raw(dir_.Join("7.db"));
    char* error = nullptr;
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // with the rows missing.
    ASSERT_EQ(sqlite3_exec(raw.get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
  }
  // Members are destroyed in reverse order, so the runner goes before the folder that its database
  // lies in.
  zavtest::TempDir dir_;
  ZavRunner runner_;
  sql::Database* db_ = nullptr;
};

// All three rows share object, unit and type. Action type 1 matches two of them and the first one
// inserted wins, with 81.5 and not 60; action type 2 picks the third. When nothing matches, the
// uuid is empty and the score 0, so it is the uuid that tells a missing result from a real score
// of 0.
TEST_F(PageKitDb, LastResultTakesTheFirstMatchingRow) {
  ASSERT_TRUE(db_->isOpen());
  Exec(
      "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
      "taskTime, isLocalOnly, isReady, state, fileNo) values "
      "('first', 5, 10, 0, 1, 81.5, '', 0, 1, 0, 0), ('second', 5, 10, 0, 1, 60, '', 0, 1, 0, 0), "
      "('dictation', 5, 10, 0, 2, 99, '', 0, 1, 0, 0)");
  LastResult r = FindLastResult(db_, 5, 10, 0, 1);
  EXPECT_EQ(r.uuid, "first");
  EXPECT_DOUBLE_EQ(r.score, 81.5);
  EXPECT_EQ(FindLastResult(db_, 5, 10, 0, 2).uuid, "dictation");
  LastResult none = FindLastResult(db_, 6, 10, 0, 1);
  EXPECT_EQ(none.uuid, "");
  EXPECT_EQ(none.score, 0);
}

// The neighbour is the nearest unit of the same type in the lesson's list, and only that one is
// checked for being ready. From 13 the search passes over 12 for its type and gives 11. From 14
// the nearest is 13, which is not ready, so the answer is 0 and the search does not go on to the
// ready 11.
TEST_F(PageKitDb, NeighboursAreTheReadyUnitsBesideTheCurrentOne) {
  const std::string lessons = R"([
    {"lessonId": 1, "unitList": [{"unitId": 11, "unitType": 0}, {"unitId": 12, "unitType": 1},
                                 {"unitId": 13, "unitType": 0}, {"unitId": 14, "unitType": 0},
                                 {"unitId": 15, "unitType": 0}]},
    {"lessonId": 2, "unitList": [{"unitId": 21, "unitType": 0}, {"unitId": 22, "unitType": 0}]}
  ])";
  // The arguments are type and unit id. Only 11, 14 and 21 are ready, so 13, 15 and 22 can be the
  // current unit but never a result.
  runner_.MarkUnitZipFileReady(0, 11);
  runner_.MarkUnitZipFileReady(0, 14);
  runner_.MarkUnitZipFileReady(0, 21);
  const struct {
    int32_t lesson, unit, type, previous, next;
  } cases[] = {
      {1, 13, 0, 11, 14},                    // unit 12 has another type
      {0, 13, 0, 11, 14},                    // lesson 0 is the first lesson
      {1, 14, 0, 0, 0},                      // 13 and 15 are not unpacked: both links stay hidden
      {1, 11, 0, 0, 0},                      // nothing before; 13 not ready
      {2, 22, 0, 21, 0},  {3, 22, 0, 0, 0},  // no such lesson
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lesson) + "/" + std::to_string(c.unit));
    Neighbours n = FindNeighbours(lessons, c.lesson, c.unit, c.type, &runner_);
    EXPECT_EQ(n.previous, c.previous);
    EXPECT_EQ(n.next, c.next);
  }
  // Texts that are no lesson list give no neighbours, whatever they hold.
  for (const std::string& bad :
       {std::string(""), std::string("{}"), std::string("not json"),
        std::string(100000, '[') + std::string(100000, ']'), std::string("[1,\0]", 5),
        std::string(R"([{"lessonId": 1, "unitList": {"unitId": 11}}])")}) {
    // Among these texts are 100000 nested arrays, which could exhaust the stack of a parser that
    // recurses at each level, and a text whose given length keeps a zero byte inside. The last is
    // valid JSON but has an object where the unit array belongs.
    Neighbours n = FindNeighbours(bad, 1, 13, 0, &runner_);
    EXPECT_EQ(n.previous, 0);
    EXPECT_EQ(n.next, 0);
  }
}

}  // namespace
}  // namespace page_kit
}  // namespace zavenko
