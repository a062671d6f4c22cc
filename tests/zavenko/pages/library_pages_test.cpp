// The practice libraries' pages over a real sys.db and item files below unit_zip_dl: which
// library serves the user's grade, the tag tree, the item list's paging, order and filters,
// the item test with its recording, and hostile names and texts from the downloaded content.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "tests/support/raw_sqlite.h"
#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/util/base64.h"
#include "zavenko/util/json_text.h"

namespace zavtest {
namespace {

// Renders the catalog, list and test pages of the listening, grammar and lexicon libraries from
// rows in the system database and XML item files on disk. A test adds libraries and items through
// the fixture, renders a short template with fixed marks and cuts out the part it checks. The
// user's grade decides which libraries serve, and a library or item has to be recorded as
// downloaded before it is used. Rendering a test page can also write to the database, so the order
// of the renders matters there.
const char kCatalogPage[] =
    "Z=<TMPL_VAR JSON_ZNODES>;H=<TMPL_VAR HAS_LIBRARY>;D=<TMPL_VAR JSON_DOWNLOADS>";
// The brackets and bars are what Ids and Between cut the page by. An item whose file cannot be
// used still prints its row, for example [2||0||] for item 2 without a tag.
const char kListFrame[] =
    "<TMPL_LOOP LIBITEM_INFO>[<TMPL_VAR DATA_ITEMID>|<TMPL_VAR TAG_TITLE>|<TMPL_VAR HAS_CONTENT>|"
    "<TMPL_VAR LIBITEM_CONTENT>|<TMPL_LOOP LIBITEM_OPTION>(<TMPL_VAR LIBITEM_VALUE>:"
    "<TMPL_VAR LIBITEM_TEXT>:<TMPL_VAR LIBITEM_PICTURE>)</TMPL_LOOP>]</TMPL_LOOP>"
    ";P=<TMPL_VAR CUR_PAGENO>;U=<TMPL_VAR FILTER_USEDITEM>;T=<TMPL_VAR FILTER_TAGNAME>"
    ";B=<TMPL_VAR CLS_PB>;N=<TMPL_VAR CLS_PN>";
// Each value sits between two marks, so a check can take one out by naming its neighbours, such as
// ;P= and ;S= for the play address.
const char kTestPopup[] =
    "I=<TMPL_VAR LIBITEM_ID>;L=<TMPL_VAR LIB_ID>;K=<TMPL_VAR BOOK_ID>;C=<TMPL_VAR HAS_CONTENT>"
    ";D=<TMPL_VAR MP3_DOWNLOADURL>;P=<TMPL_VAR MP3_PLAYURL>;S=<TMPL_VAR MP3_FILE_STATUS>"
    ";A=<TMPL_VAR LIBITEM_ANSWER>;E=<TMPL_VAR LIBITEM_ANSWERTIP>;Q=<TMPL_VAR LIBITEM_CONTENT>"
    ";O=<TMPL_LOOP LIBITEM_OPTION>(<TMPL_VAR LIBITEM_VALUE>:<TMPL_VAR LIBITEM_TEXT>:"
    "<TMPL_VAR LIBITEM_PICTURE>)</TMPL_LOOP>";

// The lexicon pages move an option text like this to the picture field; the other libraries leave
// it as text.
const std::string kPicture = "data:image/png;base64,iVBORw0KGgo=";

// Encodes by length, so a zero byte inside the text is kept, and drops the padding: P gives UA==
// and then UA. The pages therefore have to decode a tag without padding.
std::string Base64(const std::string& text) {
  std::string out(zavenko::Base64encodeLength(static_cast<int>(text.size())), '\0');
  zavenko::Base64encode(&out[0], reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
  // Cuts the buffer at the encoder's closing zero. Without one, find would return npos and resize
  // would throw.
  out.resize(out.find('\0'));
  while (!out.empty() && out.back() == '=') out.pop_back();
  return out;
}

// Returns the text between the first `from` and the next `to`. If `to` does not occur, the count
// stays huge and substr stops at the end of the page, which is how the calls with \x01 read the
// last field. A missing `from` gives a visible note, so the comparison fails with its cause.
std::string Between(const std::string& page, const std::string& from, const std::string& to) {
  const size_t start = page.find(from);
  if (start == std::string::npos) return "<missing " + from + ">";
  const size_t end = page.find(to, start + from.size());
  return page.substr(start + from.size(), end - start - from.size());
}

class LibraryPages : public PageFixture {
 protected:
  // In these tests this grade is served by libraries whose range contains g7.
  void SetUp() override { runner_.SetCurUserGradeName("七年级"); }

  // `kind` is the middle of the table name: listen, grammar or lexicon. A library counts as
  // downloaded when libXml_old is filled, so the flag writes either the current name or an empty
  // string there.
  void AddLibrary(const std::string& kind, int lib_id, const std::string& grades, bool downloaded,
                  const std::string& scheme, const std::string& name = "lib") {
    ExecSys("insert into zav_" + kind +
            "LibCatalog (libId, libName, gradRange, schemeId, libXml, " +
            "libZip, libXml_old, tagScheme) values (" + std::to_string(lib_id) + ", " +
            Quoted(name) + ", " + Quoted(grades) + ", 1, 'x/" + std::to_string(lib_id) +
            ".xml', 'x/" + std::to_string(lib_id) + ".zip', " +
            Quoted(downloaded ? "x/" + std::to_string(lib_id) + ".xml" : "") + ", " +
            Quoted(scheme) + ")");
  }
  // Adds an item row (its _ID is `id`) and, unless `file` is empty, its item file.
  void AddItem(const std::string& kind, int id, int lib_id, const std::string& tags, int hits,
               const std::string& file, const std::string& cnt = "", const std::string& mp3 = "",
               const std::string& cnt_old = "\x01") {
    // An empty `cnt` gives the path L/id.xml. The default \x01 for `cnt_old` means "same as the
    // current path", which marks the item as fetched; an empty string could not serve as that
    // sign, because it is a value a caller may want to store. Each item belongs to book 8, which
    // is why 8 turns up in the recording paths.
    const std::string item_cnt = cnt.empty() ? "L/" + std::to_string(id) + ".xml" : cnt;
    ExecSys("insert into zav_" + kind +
            "LibItem (_ID, libId, bookId, itemId, itemCnt, itemCnt_old, " +
            "itemMp3, itemMp3_old, hitCount, itemTags) values (" + std::to_string(id) + ", " +
            std::to_string(lib_id) + ", 8, " + Quoted(std::to_string(id)) + ", " +
            Quoted(item_cnt) + ", " + Quoted(cnt_old == "\x01" ? item_cnt : cnt_old) + ", " +
            Quoted(mp3) + ", '', " + std::to_string(hits) + ", " + Quoted(tags) + ")");
    if (!file.empty()) dir_.WriteFile("unit_zip_dl/" + item_cnt, file);
  }
  // Texts go into the XML as they are, so a caller has to escape markup itself: an escaped b tag
  // becomes a real one once the file is parsed. `more` takes further elements, such as the answer.
  static std::string ItemXml(const std::string& content,
                             const std::vector<std::pair<std::string, std::string>>& options,
                             const std::string& more = "") {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><content>" + content +
                      "</content>" + more + "<options>";
    for (const auto& o : options)
      xml += "<option><text>" + o.first + "</text><value>" + o.second + "</value></option>";
    return xml + "</options></xml>";
  }
  // The item ids of a list page, in order.
  std::string Ids(const std::string& page) {
    // Takes what stands between each opening bracket and the next bar, followed by a space, so
    // [1|...][2|...] gives "1 2 ". It holds only while no item text contains an opening bracket.
    std::string ids;
    for (size_t at = page.find('['); at != std::string::npos; at = page.find('[', at + 1))
      ids += page.substr(at + 1, page.find('|', at) - at - 1) + " ";
    return ids;
  }
};

// Library 5 is for other grades, 6 fits but is not downloaded, and 7 is the first that can serve,
// the empty part in its range being skipped. Its tag P@Q becomes two nodes: P with id 1, and Q
// with id 2 below it, which keeps the whole path as its tagName.
TEST_F(LibraryPages, CatalogShowsTheTreeOfTheFirstDownloadedLibraryOfTheGrade) {
  AddLibrary("listen", 5, "g1,g2", true, R"([{"name":"Other"}])");
  AddLibrary("listen", 6, "g7,g8", false, R"([{"name":"NotHere"}])", "未下载 <b>");
  AddLibrary("listen", 7, "g6,,g7", true, R"([{"name":"P@Q"},{"name":"S"}])");
  AddLibrary("listen", 9, "g7", true, R"([{"name":"Later"}])");
  const std::string page = Render("listenlib_list.tpl", kCatalogPage, "");
  EXPECT_EQ(Between(page, "Z=", ";H="),
            R"([{"id":1,"pId":0,"name":"P","tagName":"P"},{"id":2,"pId":1,"name":"Q",)"
            R"("tagName":"P@Q"},{"id":3,"pId":0,"name":"S","tagName":"S"}])");
  EXPECT_EQ(Between(page, ";H=", ";D="), "1");
  // Only the library still to fetch is offered, its name kept inside the script.
  rapidjson::Document downloads;
  // The name must parse back with its markup intact while the raw JSON holds no opening angle
  // bracket, which could otherwise end the script element it is written into.
  ASSERT_TRUE(zavenko::ParseJsonText(Between(page, ";D=", "\x01"), downloads));
  ASSERT_EQ(downloads.Size(), 1u);
  EXPECT_EQ(downloads[0]["libId"].GetInt(), 6);
  EXPECT_STREQ(downloads[0]["libName"].GetString(), "未下载 <b>");
  EXPECT_EQ(Between(page, ";D=", "\x01").find('<'), std::string::npos);
  EXPECT_STREQ(downloads[0]["libZip"].GetString(), "http://127.0.0.1:1/x/6.zip");
}

TEST_F(LibraryPages, CatalogWithoutALibraryForTheGradeIsEmpty) {
  const struct {
    const char* grade;
    const char* range;
    bool downloaded;
    const char* page;
  } cases[] = {
      {"七年级", "g1,g2", true, "Z=[];H=0;D=[]"},   {"高三", "g1,g2", true, "Z=[];H=0;D=[]"},
      {"高三", "g1,g2,g12", true, "Z=[];H=1;D=[]"}, {"七年级", "g7", false, "Z=[];H=0;D=[{"},
      {"大学", "g7", true, "Z=[];H=0;D=[]"},        {"", "g7", true, "Z=[];H=0;D=[]"},
  };
  for (const auto& c : cases) {
    ExecSys("delete from zav_grammarLibCatalog");
    // Every case inserts library 1 again, so the row of the case before has to go first.
    AddLibrary("grammar", 1, c.range, c.downloaded, "");
    runner_.SetCurUserGradeName(c.grade);
    const std::string page = Render("grammarlib_list.tpl", kCatalogPage, "");
    // Only the start is compared, because a library still to fetch makes the download list go on
    // with its details.
    EXPECT_EQ(page.substr(0, std::string(c.page).size()), c.page) << c.grade << " " << c.range;
  }
  // The first serving library decides, even with an empty scheme.
  runner_.SetCurUserGradeName("七年级");
  AddLibrary("grammar", 2, "g7", true, R"([{"name":"P"}])");
  // The stored name now differs from the current libXml, yet the library still serves and is not
  // offered for download: any filled value is enough. Library 2 has a tag to show, but library 1
  // comes first and its empty scheme stands.
  ExecSys("update zav_grammarLibCatalog set libXml_old = 'x' where libId = 1");
  EXPECT_EQ(Render("grammarlib_list.tpl", kCatalogPage, ""), "Z=[];H=1;D=[]");
  // A missing table is treated like an empty one, and the page still renders.
  ExecSys("drop table zav_lexiconLibCatalog");
  EXPECT_EQ(Render("lexionlib_list.tpl", kCatalogPage, ""), "Z=[];H=0;D=[]");
}

// Items sort by hit count and then by id. Item 3 has five hits and goes last, so page 1 holds 1, 2
// and 4 to 11, and page 2 holds 12 and 3. With filterHasUsed=1 item 3 drops out. A page number
// below 1 or without digits reads as 1; one too large is held at 2147483647, where an offset of
// ten items a page would overflow 32 bits.
TEST_F(LibraryPages, ListPagesTenItemsLeastUsedFirstInATotalOrder) {
  AddLibrary("listen", 7, "g7", true, "");
  AddLibrary("listen", 9, "g7", true, "");
  AddLibrary("listen", 11, "g8", true, "");
  for (int id = 1; id <= 12; ++id) AddItem("listen", id, id % 2 ? 7 : 9, "T", id == 3 ? 5 : 0, "");
  AddItem("listen", 30, 11, "T", 0, "");                              // another grade's library
  // For items the stored path has to equal the current one, unlike for libraries, where an older
  // name still serves.
  AddItem("listen", 31, 7, "T", 0, "", "L/31.xml", "", "L/old.xml");  // changed, not fetched
  const struct {
    const char* query;
    const char* ids;
    const char* tail;
  } cases[] = {
      {"", "1 2 4 5 6 7 8 9 10 11 ", ";P=1;U=0;T=;B=p_cls_disable;N=p_cls_enable"},
      {"page=0", "1 2 4 5 6 7 8 9 10 11 ", ";P=1;U=0;T=;B=p_cls_disable;N=p_cls_enable"},
      {"page=-4", "1 2 4 5 6 7 8 9 10 11 ", ";P=1;U=0;T=;B=p_cls_disable;N=p_cls_enable"},
      {"page=x", "1 2 4 5 6 7 8 9 10 11 ", ";P=1;U=0;T=;B=p_cls_disable;N=p_cls_enable"},
      {"page=2", "12 3 ", ";P=2;U=0;T=;B=p_cls_enable;N=p_cls_disable"},
      {"page=3", "", ";P=3;U=0;T=;B=p_cls_enable;N=p_cls_disable"},
      {"page=2&filterHasUsed=1", "12 ", ";P=2;U=1;T=;B=p_cls_enable;N=p_cls_disable"},
      {"page=99999999999", "", ";P=2147483647;U=0;T=;B=p_cls_enable;N=p_cls_disable"},
  };
  for (const auto& c : cases) {
    const std::string page = Render("listenlib_list_ifm.tpl", kListFrame, c.query);
    EXPECT_EQ(Ids(page), c.ids) << c.query;
    EXPECT_EQ(page.substr(page.find(";P=")), c.tail) << c.query;
  }
  // Exactly ten left: no next page.
  ExecSys("delete from zav_listenLibItem where _ID in (3, 11, 12)");
  // Nine items were left and this makes ten; its single hit puts it last. A full page must not by
  // itself switch on the next link: there has to be an eleventh item.
  AddItem("listen", 40, 7, "T", 1, "");
  const std::string ten = Render("listenlib_list_ifm.tpl", kListFrame, "filterHasUsed=0");
  EXPECT_EQ(Ids(ten), "1 2 4 5 6 7 8 9 10 40 ");
  EXPECT_NE(ten.find("N=p_cls_disable"), std::string::npos);
}

// Narrowing goes by the tags in the scheme, not by a plain prefix: P finds items 1, 2 and 3 but
// not 8, whose tag P@X lies below P but is in no scheme. PQ and S@P do not belong to P either. The
// scheme's P@@Q@R matches the item tag P@Q@R, as empty parts are dropped. The tags come from
// library 9 although library 7, with an empty scheme, stands before it.
TEST_F(LibraryPages, ListNarrowsToATagAndEverythingBelowIt) {
  AddLibrary("lexicon", 7, "g7", true, "");
  AddLibrary("lexicon", 9, "g7", true,
             R"([{"name":"P"},{"name":"P@Q"},{"name":"P@@Q@R"},{"name":"PQ"},{"name":"S@P"},)"
             R"({"name":"it's"},{"name":"</script>"}])");
  const char* const tags[] = {"P", "P@Q", "P@Q@R", "PQ", "S@P", "it's", "</script>", "P@X"};
  // Item ids are the index plus one, so item 1 has tag P and item 8 has tag P@X.
  for (int i = 0; i < 8; ++i) AddItem("lexicon", i + 1, 9, tags[i], 0, "");
  const struct {
    std::string query;
    const char* ids;
  } cases[] = {
      {"tagName=" + Base64("P"), "1 2 3 "},
      {"tagName=" + Base64("P@Q"), "2 3 "},
      {"tagName=" + Base64("it's"), "6 "},
      {"tagName=" + Base64("</script>"), "7 "},
      // A tag the scheme does not hold, or no text in Base64, does not narrow the list.
      {"tagName=" + Base64("P@X"), "1 2 3 4 5 6 7 8 "},
      {"tagName=%50", "1 2 3 4 5 6 7 8 "},
      {"tagName=" + Base64(std::string("P\0Q", 3)), "1 2 3 "},
      {"tagName=" + Base64("' OR 1=1 --"), "1 2 3 4 5 6 7 8 "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Ids(Render("lexionlib_list_ifm.tpl", kListFrame, c.query)), c.ids) << c.query;
  // The tag is echoed as it came, for the page's own links.
  const std::string page = Render("lexionlib_list_ifm.tpl", kListFrame, "tagName=UA+/x");
  // The plus sign has to survive: read as a space, it would change the tag that the page's links
  // send on.
  EXPECT_NE(page.find(";T=UA+/x;"), std::string::npos) << page;
}

// The stored text is unescaped once by the XML parser. After that simple tags such as b and i
// stay, a written backslash-n becomes a line break, and an img tag is escaped again. Only the PNG
// data address moves to the picture field; the SVG one, the bare prefix and the script address
// stay plain text.
TEST_F(LibraryPages, ListItemsShowTheirContentSafely) {
  AddLibrary("lexicon", 9, "g7", true, "");
  AddItem("lexicon", 1, 9, "A@B", 0,
          ItemXml("&lt;b&gt;cat&lt;/b&gt;\\n&lt;img src=x onerror=alert(1)&gt;",
                  {{"&lt;i&gt;猫&lt;/i&gt;", "A"},
                   {kPicture, "B"},
                   {"data:image/svg+xml;base64,PHN2Zz4=", "C"},
                   {"data:image/", "D"},
                   {"javascript:alert(1)", "&lt;E&gt;"}}));
  AddItem("lexicon", 2, 9, "", 0, "");                             // file missing
  AddItem("lexicon", 3, 9, "", 0, "not xml");                      // no document
  AddItem("lexicon", 4, 9, "", 0, "<other/>");                     // no root "xml"
  AddItem("lexicon", 5, 9, "", 0, "", "../../../etc/passwd.xml");  // leaves the folder
  AddItem("lexicon", 6, 9, "", 0, "", "/etc/hostname");
  const std::string page = Render("lexionlib_list_ifm.tpl", kListFrame, "");
  EXPECT_EQ(
      Between(page, "[1|", "]"),
      "A/B|1|<b>cat</b><br>&lt;img src=x onerror=alert(1)&gt;|(A:<i>猫</i>:)(B::" + kPicture +
          ")(C:data:image/svg+xml;base64,PHN2Zz4=:)(D:data:image/:)(<E>:javascript:alert(1):)");
  // An unusable file costs the item its content, not its row: the id is listed with HAS_CONTENT 0,
  // and the rest of the list still renders.
  for (const char* id : {"[2||0||]", "[3||0||]", "[4||0||]", "[5||0||]", "[6||0||]"})
    EXPECT_NE(page.find(id), std::string::npos) << id << "\n" << page;
  // The other libraries never show a picture.
  AddLibrary("grammar", 9, "g7", true, "");
  AddItem("grammar", 1, 9, "", 0, ItemXml("q", {{kPicture, "B"}}));
  EXPECT_EQ(Between(Render("grammarlib_list_ifm.tpl", kListFrame, ""), "[1||1|q|", "]"),
            "(B:" + kPicture + ":)");
}

TEST_F(LibraryPages, ListOfAMissingTableStillShowsItsPaging) {
  AddLibrary("listen", 7, "g7", true, "");
  // The paging, the filter and the tag come from the query alone, so they show even when no item
  // can be read. With no items there is no next page, but page 2 still has a way back.
  ExecSys("drop table zav_listenLibItem");
  EXPECT_EQ(Render("listenlib_list_ifm.tpl", kListFrame, "page=2&filterHasUsed=1&tagName=QQ"),
            ";P=2;U=1;T=QQ;B=p_cls_enable;N=p_cls_disable");
}

// In the question, a written \r\n gives one line break, while a real newline in the file vanishes.
// The play path is built from the library id 3, the book id 8 and the file name of the recording,
// with .mp3 turned into .wav; the folders in itemMp3 are not used for it.
TEST_F(LibraryPages, TestShowsTheItemWithItsRecording) {
  AddLibrary("lexicon", 3, "g7", true, "");
  AddItem("lexicon", 42, 3, "", 0,
          ItemXml("he&lt;b&gt;ll&lt;/b&gt;o\\r\\nworld\nline",
                  {{"one\\ntwo", "A"}, {kPicture, "B"}}, "<answer>B &amp; &lt;C&gt;</answer>"),
          "", "/LexiconLib/3/mp3/a12.mp3");
  std::string page = Render("pop_lexiontest.tpl", kTestPopup, "libItemID=42");
  EXPECT_EQ(page,
            "I=42;L=3;K=8;C=1;D=http://127.0.0.1:1//LexiconLib/3/mp3/a12.mp3"
            ";P=../unit_zip_dl/LexiconLib/3/8/mp3/a12.wav;S=0;A=B & <C>;E="
            ";Q=he<b>ll</b>o<br>worldline;O=(A:one<br>two:)(B::" +
                kPicture + ")");
  const std::string mp3_old = "select itemMp3_old from zav_lexiconLibItem where _ID = 42";
  // Nothing may be recorded while the file is missing, so this check has to come before the file
  // is written.
  EXPECT_EQ(RawSqlite(dir_.Join("sys.db")).One(mp3_old), "");
  // Once the recording is on disk the page says so and remembers which one it found.
  dir_.WriteFile("unit_zip_dl/LexiconLib/3/8/mp3/a12.wav", "RIFF");
  page = Render("pop_lexiontest.tpl", kTestPopup, "libItemID=42");
  EXPECT_NE(page.find(";S=1;"), std::string::npos);
  // The render itself stored this value, having found the file on disk.
  EXPECT_EQ(RawSqlite(dir_.Join("sys.db")).One(mp3_old), "/LexiconLib/3/mp3/a12.mp3");
  // A new recording on the server: a file of its name counts, the record stays as it was.
  ExecSys("update zav_lexiconLibItem set itemMp3 = 'b/c7.MP3' where _ID = 42");
  page = Render("pop_lexiontest.tpl", kTestPopup, "libItemID=42");
  // The status falls back to 0 because c7.wav does not exist yet; a12.wav on disk does not count
  // for the new name. The ending is recognised in capitals as well.
  EXPECT_NE(page.find(";P=../unit_zip_dl/LexiconLib/3/8/mp3/c7.wav;S=0;"), std::string::npos);
  dir_.WriteFile("unit_zip_dl/LexiconLib/3/8/mp3/c7.wav", "RIFF");
  EXPECT_NE(Render("pop_lexiontest.tpl", kTestPopup, "libItemID=42").find(";S=1;"),
            std::string::npos);
  // The column is filled only while it is empty, so finding c7.wav leaves the first recording's
  // path in place.
  EXPECT_EQ(RawSqlite(dir_.Join("sys.db")).One(mp3_old), "/LexiconLib/3/mp3/a12.mp3");
}

// Only the last part of the path counts, so d/x.mp3 and ../../x.mp3 both lead to the x.wav written
// here. Another ending such as .ogg is kept, a bare .mp3 is not turned into .wav, and special
// characters are percent-encoded in the address. Names that end in a slash or are just two dots
// give no address at all.
TEST_F(LibraryPages, TestRecordingNamesMustBePlain) {
  AddLibrary("listen", 3, "g7", true, "");
  dir_.WriteFile("unit_zip_dl/ListenLib/3/8/mp3/x.wav", "RIFF");
  const struct {
    std::string mp3;
    const char* play;
    const char* status;
  } cases[] = {
      {"a.mp3", "../unit_zip_dl/ListenLib/3/8/mp3/a.wav", "0"},
      {"d/x.mp3", "../unit_zip_dl/ListenLib/3/8/mp3/x.wav", "1"},
      {"../../x.mp3", "../unit_zip_dl/ListenLib/3/8/mp3/x.wav", "1"},
      {"x.ogg", "../unit_zip_dl/ListenLib/3/8/mp3/x.ogg", "0"},
      {".mp3", "../unit_zip_dl/ListenLib/3/8/mp3/.mp3", "0"},
      {"n #?%.mp3", "../unit_zip_dl/ListenLib/3/8/mp3/n%20%23%3F%25.wav", "0"},
      {"..", "", "0"},
      {"dir/", "", "0"},
      // No recording: no addresses, even though the folder is there.
      {"", "", "0"},
  };
  int id = 0;
  for (const auto& c : cases) {
    // The items have no content file; the recording's fields are filled all the same, as they
    // depend on the row and on the disk.
    AddItem("listen", ++id, 3, "", 0, "", "", c.mp3);
    const std::string page =
        Render("pop_listentest.tpl", kTestPopup, "libItemID=" + std::to_string(id));
    EXPECT_EQ(Between(page, ";P=", ";S="), c.play) << c.mp3;
    EXPECT_EQ(Between(page, ";S=", ";A="), c.status) << c.mp3;
    // The download and play addresses come as a pair: both are set or both are empty.
    EXPECT_EQ(Between(page, ";D=", ";P=").empty(), std::string(c.play).empty()) << c.mp3;
  }
}

// The grammar page has no recording fields: even with r.mp3 in the row they stay empty, and so
// does the status, which would be 0 on the listening page. The explanation keeps its b tag and has
// its script tag escaped.
TEST_F(LibraryPages, GrammarTestShowsItsExplanation) {
  AddLibrary("grammar", 3, "g7", true, "");
  AddItem("grammar", 1, 3, "", 0,
          ItemXml("q", {{"is", "A"}},
                  "<answer>A</answer><analysis>&lt;b&gt;be&lt;/b&gt; &lt;script&gt;</analysis>"),
          "", "r.mp3");
  AddItem("grammar", 2, 3, "", 0, ItemXml("q", {}, "<answer>A</answer>"));
  EXPECT_EQ(Render("pop_grammartest.tpl", kTestPopup, "libItemID=1"),
            "I=1;L=3;K=8;C=1;D=;P=;S=;A=A;E=<b>be</b> &lt;script&gt;;Q=q;O=(A:is:)");
  // Without an analysis element a fixed text stands in for the explanation, and without options
  // the loop is empty.
  EXPECT_EQ(Render("pop_grammartest.tpl", kTestPopup, "libItemID=2"),
            "I=2;L=3;K=8;C=1;D=;P=;S=;A=A;E=(无);Q=q;O=");
  // No row, or no table: the id alone.
  EXPECT_EQ(Render("pop_grammartest.tpl", kTestPopup, "libItemID=x"),
            "I=0;L=;K=;C=;D=;P=;S=;A=;E=;Q=;O=");
  // Dropped last, because the renders above need the table. The asked id is still echoed, as it
  // comes from the query.
  ExecSys("drop table zav_grammarLibItem");
  EXPECT_EQ(Render("pop_grammartest.tpl", kTestPopup, "libItemID=1"),
            "I=1;L=;K=;C=;D=;P=;S=;A=;E=;Q=;O=");
}

}  // namespace
}  // namespace zavtest
