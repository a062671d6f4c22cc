// Word-exercise version and catalogue requests against the fake resource server: when the
// catalogue is fetched (unchanged, changed, missing or NULL stored version), what is stored,
// and replies or refusals that must leave the stored catalogue and version as they were.
#include "zavenko/net/wordex_requests.h"

#include <string>
#include <vector>

#include "tests/zavenko/net/resource_test_fixture.h"

namespace zavtest {
namespace {

using namespace zavenko;

const char kVersionRoute[] = "WordExLib/version.xml";

// The version goes in unescaped, so an empty argument gives a well-formed document whose version
// element is empty, which one of the failure cases relies on.
std::string VersionXml(const std::string& version) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><version>" + version + "</version></xml>";
}

// The books cover the awkward inputs: an id that is no number, an id used twice, a lesson number
// that is no number, a lesson without a unitList and a book without a lessonList. Document order
// differs from id order.
const char kCatalog[] =
    "<xml>"
    "<book><bookId>12</bookId><bookName>单词一</bookName><lessonList>"
    "<lesson><lessonNo>1</lessonNo><lessonName>第一课</lessonName><unitList>"
    "<unit><unitNo>2</unitNo><unitName>U \"2\"</unitName><zipFile>w/12/1/2.zip</zipFile></unit>"
    "</unitList></lesson>"
    "<lesson><lessonNo>x</lessonNo><lessonName>L2</lessonName></lesson>"
    "</lessonList></book>"
    "<book><bookId>7</bookId><bookName>early</bookName></book>"
    "<book><bookId>abc</bookId><bookName>no number</bookName></book>"
    "<book><bookId>7</bookId><bookName>later</bookName><lessonList/></book>"
    "</xml>";

// What kCatalog must become, in bookId order with columns joined by "|". The id "abc" reads as 0,
// and of the two books numbered 7 the later one wins. Lesson number "x" also reads as 0, and a
// missing lesson or unit list is stored as "[]". The quotes in the unit name are escaped in the
// JSON. A change to kCatalog needs the same change here.
const std::vector<std::string> kStored = {
    "0|no number|[]",
    "7|later|[]",
    "12|单词一|[{\"lessonNo\":1,\"lessonName\":\"第一课\",\"unitList\":[{\"unitNo\":2,"
    "\"unitName\":\"U \\\"2\\\"\",\"zipFile\":\"w/12/1/2.zip\"}]},"
    "{\"lessonNo\":0,\"lessonName\":\"L2\",\"unitList\":[]}]",
};

class WordEx : public ResourceTest {
 protected:
  std::vector<std::string> Books() const {
    return Rows("SELECT bookId, bookName, lessonList FROM zav_wordExBookCatalog ORDER BY bookId");
  }
  std::string Version() const { return One("SELECT wordExVerMd5 FROM zav_system_ext"); }
  // Counts by path prefix, so a request for the catalogue of any version is seen, including one
  // for a version the test did not expect.
  size_t CatalogRequests() const {
    size_t n = 0;
    for (const auto& r : fake_.Requests())
      if (r.path.rfind("/WordExLib/bookCatalog@", 0) == 0) ++n;
    return n;
  }
};

TEST_F(WordEx, TheCatalogueIsFetchedOnlyWhenTheStoredVersionDiffers) {
  const struct {
    const char* what;
    const char* seed;  // SQL run before the sync; "" for an empty table
    bool fetched;
    const char* version_after;
  } cases[] = {
      {"no stored version", "", true, "v2"},
      {"a NULL stored version", "INSERT INTO zav_system_ext (wordExVerMd5) VALUES (NULL)", true,
       "v2"},
      {"another stored version", "INSERT INTO zav_system_ext (wordExVerMd5) VALUES ('v1')", true,
       "v2"},
      {"the same version", "INSERT INTO zav_system_ext (wordExVerMd5) VALUES ('v2')", false, "v2"},
  };
  Publish(kVersionRoute, VersionXml("v2"));
  Publish("WordExLib/bookCatalog@v2.xml", kCatalog);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both tables are emptied for each case, because the case before it left v2 and its books
    // behind.
    Exec("DELETE FROM zav_system_ext");
    Exec("DELETE FROM zav_wordExBookCatalog");
    if (*c.seed) Exec(c.seed);
    fake_.ClearRequests();
    EXPECT_TRUE(SyncWordExCatalog(Base()));
    EXPECT_EQ(fake_.RequestsFor(kVersionRoute).size(), 1u);
    EXPECT_EQ(CatalogRequests(), c.fetched ? 1u : 0u);
    EXPECT_EQ(Version(), c.version_after);
    // The sync must change the existing version row, NULL or not, and add one only when the table
    // is empty; a second row would make the stored version ambiguous.
    EXPECT_EQ(Rows("SELECT count(*) FROM zav_system_ext"), std::vector<std::string>{"1"});
    // The books were deleted above, so an empty table in the unchanged case shows that nothing was
    // stored.
    EXPECT_EQ(Books().size(), c.fetched ? kStored.size() : 0u);
  }
}

TEST_F(WordEx, TheCatalogueStoresEveryBookWithItsLessonsAsJson) {
  Publish(kVersionRoute, VersionXml("v1"));
  Publish("WordExLib/bookCatalog@v1.xml", kCatalog);
  ASSERT_TRUE(SyncWordExCatalog(Base()));
  EXPECT_EQ(Books(), kStored);
  const auto requests = fake_.RequestsFor("WordExLib/bookCatalog@v1.xml");
  ASSERT_EQ(requests.size(), 1u);
  // The catalogue is fetched as a plain resource, without the zav_key header.
  EXPECT_FALSE(requests[0].HasHeader("zav_key"));
}

TEST_F(WordEx, ANewVersionReplacesTheBooksOfTheOldOne) {
  Publish(kVersionRoute, VersionXml("v1"));
  Publish("WordExLib/bookCatalog@v1.xml", kCatalog);
  ASSERT_TRUE(SyncWordExCatalog(Base()));
  Publish(kVersionRoute, VersionXml("v2"));
  Publish("WordExLib/bookCatalog@v2.xml",
          "<xml><book><bookId>5</bookId><bookName>五</bookName>"
          "</book></xml>");
  ASSERT_TRUE(SyncWordExCatalog(Base()));
  // Books 0, 7 and 12 of v1 are absent from v2 and must go, so a sync replaces the table's content
  // and does not merge into it.
  EXPECT_EQ(Books(), std::vector<std::string>{"5|五|[]"});
  EXPECT_EQ(Version(), "v2");
}

// Each reply fails at a different point, yet all must end the same way: the sync returns false and
// v1 stays stored. Keeping the old version matters because a stored v2 would equal the published
// one, and later syncs would skip the fetch.
TEST_F(WordEx, RepliesShortOfACatalogueKeepTheStoredOneAndItsVersion) {
  Publish(kVersionRoute, VersionXml("v1"));
  Publish("WordExLib/bookCatalog@v1.xml", kCatalog);
  ASSERT_TRUE(SyncWordExCatalog(Base()));
  Publish(kVersionRoute, VersionXml("v2"));
  // A valid catalogue, so the case with status 500 can fail only by its status. Its first 30
  // characters end just after the "<" that opens bookName, which makes the cut case malformed and
  // not merely short.
  const std::string whole = "<xml><book><bookId>5</bookId><bookName>n</bookName></book></xml>";
  const struct {
    const char* what;
    const char* route;
    FakeReply reply;
  } cases[] = {
      {"catalogue without books", "WordExLib/bookCatalog@v2.xml", FakeReply::Text("<xml/>")},
      {"empty catalogue", "WordExLib/bookCatalog@v2.xml", FakeReply::Text("")},
      {"cut catalogue", "WordExLib/bookCatalog@v2.xml", FakeReply::Text(whole.substr(0, 30))},
      {"catalogue error status", "WordExLib/bookCatalog@v2.xml",
       FakeReply::Status(500, whole, "text/xml")},
      {"catalogue with another root", "WordExLib/bookCatalog@v2.xml",
       FakeReply::Text("<books>" + whole + "</books>")},
      {"version error status", kVersionRoute, FakeReply::Status(404, VersionXml("v3"), "text/xml")},
      {"version without a version", kVersionRoute, FakeReply::Text("<xml/>")},
      {"empty version", kVersionRoute, FakeReply::Text(VersionXml(""))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.Script(c.route, c.reply);
    EXPECT_FALSE(SyncWordExCatalog(Base()));
    // Dropping the script brings back the published v2 version, which the catalogue cases need in
    // order to get as far as the catalogue request.
    fake_.ClearScripts();
    EXPECT_EQ(Books(), kStored);
    EXPECT_EQ(Version(), "v1");
  }
}

TEST_F(WordEx, ARefusedWriteStoresNeitherBooksNorVersion) {
  Publish(kVersionRoute, VersionXml("v1"));
  Publish("WordExLib/bookCatalog@v1.xml", kCatalog);
  ASSERT_TRUE(SyncWordExCatalog(Base()));
  Publish(kVersionRoute, VersionXml("v2"));
  Publish("WordExLib/bookCatalog@v2.xml", "<xml><book><bookId>5</bookId></book></xml>");
  // The first sync left a version row, so the second has to update it. Refusing that one statement
  // must also undo the change of books, which shows that both writes stand or fall together.
  Refuse("zav_system_ext", "UPDATE");
  EXPECT_FALSE(SyncWordExCatalog(Base()));
  EXPECT_EQ(Books(), kStored);
  EXPECT_EQ(Version(), "v1");
}

// Parse tells two situations apart: with no document loaded it fails, while a loaded document with
// another root succeeds without touching the table. LoadXml is what reports the wrong root, so a
// caller has to check its result too.
TEST_F(WordEx, ParseOnItsOwn) {
  WordExBookCatalogRequest r(Base());
  EXPECT_FALSE(r.Parse(true));  // nothing loaded
  fake_.Script("WordExLib/bookCatalog@v.xml", FakeReply::Text("<books/>"));
  r.SetParam("v");
  ASSERT_TRUE(r.ExecuteGet());
  EXPECT_FALSE(r.LoadXml());
  Exec("INSERT INTO zav_wordExBookCatalog (bookId, bookName) VALUES (1, 'kept')");
  EXPECT_TRUE(r.Parse(true));  // a document of another kind: nothing to do
  EXPECT_EQ(Books(), std::vector<std::string>{"1|kept|<null>"});
}

// Letters, digits and "-", ".", "_", "~" pass unchanged, and other bytes are percent-encoded. An
// encoded "/" cannot start a new path segment, and an encoded "?" or "#" cannot end the path. The
// last case is encoded byte by byte from its UTF-8 form, one character giving %E7%89%88.
TEST_F(WordEx, TheVersionStaysOneFileNameOfTheLibraryFolder) {
  const struct {
    const char* version;
    const char* url;
  } cases[] = {
      {"3f2a9c", "http://h/WordExLib/bookCatalog@3f2a9c.xml"},
      {"1.0-b_~", "http://h/WordExLib/bookCatalog@1.0-b_~.xml"},
      {"../../x", "http://h/WordExLib/bookCatalog@..%2F..%2Fx.xml"},
      {"a?b#c d", "http://h/WordExLib/bookCatalog@a%3Fb%23c%20d.xml"},
      {"版", "http://h/WordExLib/bookCatalog@%E7%89%88.xml"},
  };
  for (const auto& c : cases) {
    WordExBookCatalogRequest r("http://h/");
    r.SetParam(c.version);
    EXPECT_EQ(r.BuildUrl(), c.url);
  }
  EXPECT_EQ(WordExVersionRequest("http://h/").BuildUrl(), "http://h/WordExLib/version.xml");
}

// The 100000 nested elements stand once beside the book and once inside its lesson, so both the
// search for books and the reading of a lesson meet them. Code that recursed once per level could
// run out of stack here. The unknown elements are ignored, leaving a lesson with number 0, no name
// and no units.
TEST_F(WordEx, HugeTextsAndDeepNestingAreHandled) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  Publish(kVersionRoute, VersionXml("v1"));
  Publish("WordExLib/bookCatalog@v1.xml",
          "<xml>" + deep + "<book><bookId>1</bookId><bookName>" + std::string(100000, 'n') +
              "</bookName><lessonList><lesson>" + deep + "</lesson></lessonList></book></xml>");
  ASSERT_TRUE(SyncWordExCatalog(Base()));
  EXPECT_EQ(One("SELECT length(bookName), lessonList FROM zav_wordExBookCatalog"),
            "100000|[{\"lessonNo\":0,\"lessonName\":\"\",\"unitList\":[]}]");
}

}  // namespace
}  // namespace zavtest
