// The dubbing catalogue and the two shared-dubbing lists over a real user database: the four
// difficulty groups, which dubbings are listed, the pages and counts after that filter, the
// cells of a row, hostile names and titles, and how each page ends without a user or after a
// database error.
#include <gtest/gtest.h>

#include <string>

#include "tests/zavenko/pages/page_fixture.h"

namespace zavtest {
namespace {

// The bars split the four groups, so an empty catalogue prints as "|||". Each unit shows its id
// and whether it is open.
const char kCatalogueTemplate[] =
    "<TMPL_LOOP UNIT_INFO_1_3>[<TMPL_VAR UNIT_ID>:<TMPL_VAR UNIT_IS_OPEN>]</TMPL_LOOP>|"
    "<TMPL_LOOP UNIT_INFO_4_6>[<TMPL_VAR UNIT_ID>:<TMPL_VAR UNIT_IS_OPEN>]</TMPL_LOOP>|"
    "<TMPL_LOOP UNIT_INFO_7_9>[<TMPL_VAR UNIT_ID>:<TMPL_VAR UNIT_IS_OPEN>]</TMPL_LOOP>|"
    "<TMPL_LOOP UNIT_INFO_10_12>[<TMPL_VAR UNIT_ID>:<TMPL_VAR UNIT_IS_OPEN>]</TMPL_LOOP>";
// Only the first group is printed, so tests that use these cells give their units difficulty 1.
const char kCatalogueCells[] =
    "<TMPL_LOOP UNIT_INFO_1_3>[<TMPL_VAR UNIT_TYPE>|<TMPL_VAR UNIT_ID>|<TMPL_VAR UNIT_NAME>|"
    "<TMPL_VAR UNIT_IS_ENABLE>|<TMPL_VAR UNIT_IS_NEW>|<TMPL_VAR UNIT_HAS_PIC>|"
    "<TMPL_VAR UNIT_IMG_LOCAL>|<TMPL_VAR UNIT_IMG_WEB>|<TMPL_VAR UNIT_ZIPFILE>|"
    "<TMPL_VAR UNIT_ZIP_STATUS>]</TMPL_LOOP>";
const char kSharedCounts[] =
    "<TMPL_VAR REF_UNITID>|<TMPL_VAR PAGE_NO>|<TMPL_VAR PAGE_NUM>|<TMPL_VAR PAGE_NUMS>|"
    "<TMPL_VAR RECORD_COUNT>|<TMPL_LOOP OPTION_INFO>(<TMPL_VAR OP_UNIT_ID>)</TMPL_LOOP>|"
    "<TMPL_LOOP UNIT_INFO>[<TMPL_VAR UNIT_ID_PSEUDO>]</TMPL_LOOP>";
// The same cells serve the shared list and the user's own list, so a difference between the two
// pages shows as an empty or filled cell in the same place.
const char kSharedCells[] =
    "<TMPL_LOOP UNIT_INFO>[<TMPL_VAR REC_ID>|<TMPL_VAR UNIT_TYPE>|<TMPL_VAR UNIT_ID>|"
    "<TMPL_VAR UNIT_NAME>|<TMPL_VAR UNIT_NAME_PSEUDO>|<TMPL_VAR B64_UNIT_NAME_PSEUDO>|"
    "<TMPL_VAR IS_ME_SHARE>|<TMPL_VAR PUBLIC_TYPE>|<TMPL_VAR PUBLIC_NAME>|"
    "<TMPL_VAR CSS_SHARE_BTN>|<TMPL_VAR UNIT_HAS_PIC>|<TMPL_VAR UNIT_IMG_LOCAL>|"
    "<TMPL_VAR UNIT_IMG_WEB>|<TMPL_VAR UNIT_ZIPFILE>|<TMPL_VAR DUBBING_MP3FILE>|"
    "<TMPL_VAR UNIT_ZIP_STATUS>]</TMPL_LOOP>";
const char kMyCounts[] =
    "<TMPL_VAR REF_UNITID>|<TMPL_VAR RECORD_COUNT>|"
    "<TMPL_LOOP UNIT_INFO>[<TMPL_VAR REC_ID>]</TMPL_LOOP>";

// The array also holds the closing NUL, so the tests pass a length of 8 to write the bytes without
// it.
const char kPng[] = "\x89PNG\r\n\x1a\n";

class DubbingLists : public PageFixture {
 protected:
  // The difficulty goes into the statement as raw SQL, which lets a test pass "NULL"; the name,
  // picture and zip texts are quoted. Every unit is enabled and not new, hence the fixed 1 and 0
  // in the expected cells.
  void AddClip(int id, const std::string& difficulty, const std::string& name = "Clip",
               int unit_type = 131, int is_del = 0, const std::string& picture = "",
               const std::string& zip = "") {
    ExecUser(
        "insert into zav_filmtrackNewcatalog (unitId, unitType, name, gradeId, previewImg, "
        "enable, isDel, isNew, zipUrl, difficulty) values (" +
        std::to_string(id) + ", " + std::to_string(unit_type) + ", " + Quoted(name) + ", 3, " +
        Quoted(picture) + ", 1, " + std::to_string(is_del) + ", 0, " + Quoted(zip) + ", " +
        difficulty + ")");
  }
  // A published dubbing; its row id is `row`.
  static std::string TrackSql(int row, int unit, int user, const std::string& file,
                              const std::string& name = "Name", int public_type = 0,
                              int is_del = 0) {
    // The statement ends with a semicolon so that many can be joined into one batch. Every row has
    // the same taskTime, so the order seen in these tests follows the row ids.
    return "insert into zav_filmsharedtrack (_ID, unitId, userId, publicName, publicType, "
           "mp3File, fraction, taskTime, isPublished, isReady, isDel) values (" +
           std::to_string(row) + ", " + std::to_string(unit) + ", " + std::to_string(user) + ", " +
           Quoted(name) + ", " + std::to_string(public_type) + ", " + Quoted(file) +
           ", 90, '20260901080000', 1, 1, " + std::to_string(is_del) + ");";
  }
  void AddTrack(int row, int unit, int user, const std::string& file,
                const std::string& name = "Name", int public_type = 0, int is_del = 0) {
    ExecUser(TrackSql(row, unit, user, file, name, public_type, is_del));
  }
  std::string Catalogue(const char* tpl = kCatalogueTemplate, const std::string& query = "") {
    return Render("dub_list.tpl", tpl, query);
  }
  std::string Shared(const std::string& query, const char* tpl = kSharedCounts) {
    return Render("dubshare_list.tpl", tpl, query);
  }
  std::string Mine(const std::string& query, const char* tpl = kMyCounts) {
    return Render("my_dubshare_list.tpl", tpl, query);
  }
};

// Difficulties 1, 2, 3 and 4 map to the four groups in that order. The first unit of each group is
// open and the later ones are closed: units 2, 3 and 4 share difficulty 2 and print as
// [2:1][3:0][4:0].
TEST_F(DubbingLists, CatalogueSortsUnitsIntoTheFourGroupsAndOpensEachGroupsFirst) {
  SignIn();
  EXPECT_EQ(Catalogue(), "|||");
  AddClip(1, "1");
  AddClip(2, "2");
  AddClip(3, "2");
  AddClip(4, "2");
  AddClip(5, "3");
  AddClip(6, "4");
  // In no group: difficulties outside 1 to 4, another unit type, a deleted unit.
  AddClip(7, "0");
  // The difficulty column may hold no value at all; such a unit is left out, not put into the
  // first group.
  AddClip(8, "5");
  AddClip(9, "NULL");
  AddClip(10, "1", "Other", 13);
  AddClip(11, "1", "Gone", 131, 1);
  const std::string expected = "[1:1]|[2:1][3:0][4:0]|[5:1]|[6:1]";
  EXPECT_EQ(Catalogue(), expected);
  // The query changes nothing.
  EXPECT_EQ(Catalogue(kCatalogueTemplate, "refUnitId=2&pageNo=3&x=<b>"), expected);
}

TEST_F(DubbingLists, CatalogueRowsCarryTheirCoverPackageAndPackageState) {
  SignIn();
  // The cache is searched by the last part of the picture path, so "img/a.png" finds this file. A
  // cached picture leaves the web address empty.
  dir_.WriteFile("activity_img_dl/dubbing/a.png", std::string(kPng, 8));
  dir_.WriteFile("activity_img_dl/dubbing/empty.png", "");
  AddClip(1, "1", "Peppa <b>\"x\"</b>", 131, 0, "img/a.png", "/zip/131/1.zip");
  AddClip(2, "1", "B", 131, 0, "https://cdn.example/b.png");
  AddClip(3, "1", "C", 131, 0, "img/empty.png");
  // The last part of this path is "..", which gives no local name at all, while the web address
  // still keeps the path as stored.
  AddClip(4, "1", "D", 131, 0, "img/..");
  // A dubbing unit is unpacked once its sentence file is there.
  dir_.WriteFile("unit_zip_dl/131/1/allSen.dat", "x");
  dir_.WriteFile("unit_zip_dl/131/4/data.json", "{}");
  // The mark alone is not enough: both units get it, but unit 4 lacks allSen.dat and stays
  // none_zipfile.
  for (int id : {1, 4}) runner_.MarkUnitZipFileReady(131, id);
  dir_.WriteFile("unit_zip_dl/0/2/allSen.dat", "x");
  runner_.MarkUnitZipFileReady(
      0, 2);  // another unit type's unit of the same id  // another unit type's unit of the same id
  // A relative picture path gets the server address put in front, while a full address is kept as
  // it is.
  EXPECT_EQ(Catalogue(kCatalogueCells),
            "[131|1|Peppa <b>\"x\"</b>|1|0|1|../activity_img_dl/dubbing/a.png||/zip/131/1.zip|"
            "already_zipfile]"
            "[131|2|B|1|0|0|../activity_img_dl/dubbing/b.png|https://cdn.example/b.png||"
            "none_zipfile]"
            // An empty file in the cache is no picture: the web address stands.
            "[131|3|C|1|0|0|../activity_img_dl/dubbing/empty.png|" +
                std::string(kServer) +
                "img/empty.png||none_zipfile]"
                "[131|4|D|1|0|0||" +
                kServer + "img/..||none_zipfile]");
}

TEST_F(DubbingLists, EachPageWithoutAUserShowsNothingAndABrokenTableGivesTheEmptyPage) {
  // Nobody has signed in yet, so the pages render with empty lists. The unit from the query is
  // echoed, but even the page numbers and the count stay empty.
  EXPECT_EQ(Catalogue(), "|||");
  EXPECT_EQ(Shared("refUnitId=4"), "4||||||");
  EXPECT_EQ(Mine("refUnitId=4"), "4||");
  SignIn();
  AddClip(1, "1");
  AddTrack(1, 1, 8, "http://127.0.0.1:1/t.mp4");
  ExecUser("drop table zav_filmsharedtrack");
  EXPECT_EQ(Shared(""), "");
  EXPECT_EQ(Mine(""), "");
  // The catalogue does not depend on the table of dubbings, so it still shows until its own table
  // is dropped below.
  EXPECT_NE(Catalogue(), "");
  ExecUser("drop table zav_filmtrackNewcatalog");
  EXPECT_EQ(Catalogue(), "");
}

// 300 dubbings, newest first: every third one cannot be listed (its unit is no dubbing unit
// of the catalogue, or its local file is missing). The lists count what they list, whatever
// the page shown.
TEST_F(DubbingLists, SharedListCountsAndPagesTheListableDubbingsOnly) {
  SignIn();
  AddClip(1, "1");
  AddClip(2, "2");
  AddClip(3, "1", "Other type", 13);
  // All the rows go in as one transaction, which spares a commit for each of the 300 inserts.
  std::string sql = "begin;";
  for (int row = 1; row <= 300; ++row) {
    // Multiples of 6 point to unit 3, which has another type, and the other multiples of 3 name a
    // local file that is not there. That is 50 rows each, which leaves 200 to list: odd rows for
    // unit 1 and even rows for unit 2.
    if (row % 6 == 0)
      sql += TrackSql(row, 3, 8, "http://127.0.0.1:1/t.mp4");
    else if (row % 3 == 0)
      sql += TrackSql(row, 1, 8, "missing.mp3");
    else
      sql += TrackSql(row, row % 2 ? 1 : 2, 8, "http://127.0.0.1:1/t.mp4");
  }
  // This row would be listed but for its deleted flag, so a count of 201 would mean that the flag
  // was ignored.
  AddTrack(301, 1, 8, "http://127.0.0.1:1/t.mp4", "Deleted", 0, 1);
  ExecUser(sql + "commit;");
  // The listed rows, newest first.
  std::vector<int> listed;
  for (int row = 300; row >= 1; --row)
    if (row % 3 != 0) listed.push_back(row);
  ASSERT_EQ(listed.size(), 200u);
  // Builds the expected rows from position from up to but not including to, cut off at the end of
  // the list.
  auto ids = [&](size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to && i < listed.size(); ++i)
      out += "[" + std::to_string(listed[i]) + "]";
    return out;
  };
  // The head holds the unit, page, page size, page count, record count and options. The query
  // counts pages from 0 and the page shows them from 1. Sizes of 0 or below become 100, and
  // negative page and unit numbers become 0. With 90 a page, 200 rows make 3 pages, the last
  // holding 180 to 199. A page past the end keeps its number and shows no rows.
  const struct {
    std::string query, head;
    size_t from, to;
  } cases[] = {
      {"", "0|1|100|2|200|(1)(2)|", 0, 100},
      {"pageNo=1", "0|2|100|2|200|(1)(2)|", 100, 200},
      {"pageNo=1&pageNum=90", "0|2|90|3|200|(1)(2)|", 90, 180},
      {"pageNo=2&pageNum=90", "0|3|90|3|200|(1)(2)|", 180, 200},
      {"pageNo=3&pageNum=90", "0|4|90|3|200|(1)(2)|", 0, 0},
      {"pageNo=-4&pageNum=-1", "0|1|100|2|200|(1)(2)|", 0, 100},
      {"pageNo=12abc&pageNum=0", "0|13|100|2|200|(1)(2)|", 0, 0},
      {"pageNum=2147483647&pageNo=2147483647", "0|2147483648|2147483647|1|200|(1)(2)|", 0, 0},
      {"refUnitId=-5&pageNum=500", "0|1|500|1|200|(1)(2)|", 0, 200},
  };
  // The case with 2147483647 for both values expects page 2147483648, so the page number has to be
  // held in more than 32 bits, and so does the row offset, the product of the two.
  for (const auto& c : cases) EXPECT_EQ(Shared(c.query), c.head + ids(c.from, c.to)) << c.query;
  // The unit filter: unit 2's rows only, counted alone.
  std::string unit_two;
  int count = 0;
  for (int row : listed)
    if (row % 2 == 0) {
      unit_two += "[" + std::to_string(row) + "]";
      ++count;
    }
  // Unit 2 has the even rows that are not multiples of 3, 100 in all, so they fit on one page. The
  // options still name both units, since the filter applies to the dubbings only.
  EXPECT_EQ(Shared("refUnitId=2&pageNum=1000"),
            "2|1|1000|1|" + std::to_string(count) + "|(1)(2)|" + unit_two);
}

TEST_F(DubbingLists, SharedRowsNameTheirUnitAndPublisherAndTellWhetherTheyCanPlayHere) {
  SignIn();
  dir_.WriteFile("activity_img_dl/dubbing/p.png", std::string(kPng, 8));
  AddClip(5, "1", "Peppa", 131, 0, "pic/p.png", "/zip/131/5.zip");
  // The same unit has a second catalogue row with another name, picture and package, so a join
  // that took both would list each dubbing twice.
  AddClip(5, "2", "Second row of 5", 131, 0, "pic/q.png", "/zip/131/5b.zip");
  dir_.WriteFile("unit_zip_dl/131/5/allSen.dat", "x");
  runner_.MarkUnitZipFileReady(131, 5);
  dir_.WriteFile("film_wav_dl/here.mp4", "x");
  // User 7 is the one signed in, so this row alone is marked as the user's own. Its empty name is
  // shown as 匿名.
  AddTrack(1, 5, 7, "here.mp4", "");
  // The public type decides the button: 3 gives add_share_btn, and the rows with 0 give
  // delete_share_btn.
  AddTrack(2, 5, 8, "http://127.0.0.1:1/tracks/here.mp4", "<img src=x onerror=alert(1)>", 3);
  AddTrack(3, 5, 9, "https://127.0.0.1:1/tracks/away.mp4", "小明");
  // Both catalogue rows of unit 5 are options; the dubbings show the first.
  EXPECT_EQ(Shared("", kSharedCounts), "0|1|100|1|3|(5)(5)|[3][2][1]");
  const std::string pic = "|1|../activity_img_dl/dubbing/p.png||/zip/131/5.zip|";
  // The package of unit 5 is ready for all three rows, yet the first one is none_zipfile: away.mp4
  // is not in film_wav_dl, while here.mp4 is.
  EXPECT_EQ(Shared("", kSharedCells),
            "[|131|5|Peppa|Peppa@小明|UGVwcGFA5bCP5piO|0|0|小明|delete_share_btn" + pic +
                "https://127.0.0.1:1/tracks/away.mp4|none_zipfile]"
                // A web address whose file name is also here plays from here.
                "[|131|5|Peppa|Peppa@<img src=x onerror=alert(1)>|"
                "UGVwcGFAPGltZyBzcmM9eCBvbmVycm9yPWFsZXJ0KDEpPg==|0|3|"
                "<img src=x onerror=alert(1)>|add_share_btn" +
                pic +
                "http://127.0.0.1:1/tracks/here.mp4|already_zipfile]"
                "[|131|5|Peppa|Peppa@匿名|UGVwcGFA5Yy/5ZCN|1|0|匿名|delete_share_btn" +
                pic + "here.mp4|already_zipfile]");
  // The user's own list fills in the row id and leaves the own-share cell empty; the shared list
  // does the reverse.
  EXPECT_EQ(Mine("", kSharedCells),
            "[1|131|5|Peppa|Peppa@匿名|UGVwcGFA5Yy/5ZCN||0|匿名|delete_share_btn" + pic +
                "here.mp4|already_zipfile]");
}

// The same filter as in the shared list applies here, and the count follows it: of the five rows
// of user 7, only 1 and 2 remain. They come in ascending order, unlike the shared list.
TEST_F(DubbingLists, MyListHoldsTheUsersOwnListableDubbingsAndCountsThem) {
  SignIn();
  AddClip(1, "1");
  AddClip(2, "1");
  AddTrack(1, 1, 7, "http://127.0.0.1:1/a.mp4");
  AddTrack(2, 2, 7, "http://127.0.0.1:1/b.mp4");
  AddTrack(3, 1, 8, "http://127.0.0.1:1/c.mp4");             // another user's
  AddTrack(4, 2, 7, "gone.mp3");                             // its file is not here
  AddTrack(5, 9, 7, "http://127.0.0.1:1/d.mp4");             // no dubbing unit 9
  AddTrack(6, 1, 7, "http://127.0.0.1:1/e.mp4", "x", 0, 1);  // deleted
  EXPECT_EQ(Mine(""), "0|2|[1][2]");
  EXPECT_EQ(Mine("refUnitId=2"), "2|1|[2]");
  // A negative unit reads as 0, which means no filter.
  EXPECT_EQ(Mine("refUnitId=-5"), "0|2|[1][2]");
}

TEST_F(DubbingLists, HostileNamesAndTitlesReachTheirCellsWholeAndUnchanged) {
  SignIn();
  const std::string long_name(100000, 'n');
  const std::string hostile[] = {"</script><script>alert(1)</script>", "<b onclick=x>'\"&",
                                 long_name, "名字 ../../x"};
  int row = 0;
  for (const std::string& name : hostile) {
    ++row;
    // The same text is stored as the unit's title and the publisher's name, so one set of rows
    // tests both pages.
    AddClip(row, "1", name);
    AddTrack(row, row, 8, "http://127.0.0.1:1/t.mp4", name);
  }
  // A NUL inside a stored text ends it there, as every text column reads.
  ExecUser(
      "insert into zav_filmtrackNewcatalog (unitId, unitType, name, gradeId, isDel, "
      "difficulty) values (9, 131, 'before' || char(0) || 'after', 3, 0, 1)");
  const std::string cells = "<TMPL_LOOP UNIT_INFO>[<TMPL_VAR PUBLIC_NAME>]</TMPL_LOOP>";
  const std::string page = Render("dubshare_list.tpl", cells, "");
  // The newest row comes first, so the names appear in the reverse order of the array. The
  // template prints them raw, so any escaping or cutting by the page would show here.
  EXPECT_EQ(page,
            "[" + hostile[3] + "][" + long_name + "][" + hostile[1] + "][" + hostile[0] + "]");
  const std::string names =
      Render("dub_list.tpl", "<TMPL_LOOP UNIT_INFO_1_3>[<TMPL_VAR UNIT_NAME>]</TMPL_LOOP>", "");
  // The titles are looked up one by one because the extra unit 9 is in the same loop.
  EXPECT_NE(names.find("[" + long_name + "]"), std::string::npos);
  EXPECT_NE(names.find("[" + hostile[0] + "]"), std::string::npos);
  // Only the start of the title is compared. The message takes the first 200 characters, so a
  // failure does not print the 100000-character title in full.
  EXPECT_NE(names.find("[before"), std::string::npos) << names.substr(0, 200);
}

}  // namespace
}  // namespace zavtest
