// Library catalogue requests against the fake resource server: what a first sync stores,
// how a second one updates, inserts and drops libraries (rows, item rows and folders), and
// that no reply short of a real catalogue, and no hostile id, costs the user anything.
#include "zavenko/net/lib_catalog_requests.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/zavenko/net/resource_test_fixture.h"

namespace zavtest {
namespace {

using namespace zavenko;

// One `<library>` element as plain text. The id is a string too, so tests can publish ids that are
// no numbers. Tests fill it by position, so the field order matters.
struct Lib {
  std::string id, name, grad, scheme, xml, zip;
};

// Values are pasted in without XML escaping. The bare & in kLib5's name therefore reaches the
// parser as it stands, and the expected rows show that it must come through unchanged. A value
// holding < would change the structure of the document.
std::string LibraryXml(const Lib& l) {
  return "<library><libId>" + l.id + "</libId><libName>" + l.name + "</libName><gradRange>" +
         l.grad + "</gradRange><schemeId>" + l.scheme + "</schemeId><libXml>" + l.xml +
         "</libXml><libZip>" + l.zip + "</libZip></library>";
}

// `schemes` is raw XML placed ahead of the libraries. Left out, no schemeId of a library finds a
// match, so the stored tagScheme is empty.
std::string CatalogXml(const std::vector<Lib>& libs, const std::string& schemes = "") {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml>" + schemes;
  for (const Lib& l : libs) xml += LibraryXml(l);
  return xml + "</xml>";
}

// Scheme 1 holds the three shapes a tag can take, and each has its own stored form: filled aliases
// become an array of objects, a missing alias element leaves the key out, and an empty one becomes
// []. No library in these tests refers to scheme 2.
const char kSchemes[] =
    "<tagsScheme><schemeId>1</schemeId>"
    "<tag><name>时态</name><alias><alia>tense</alia><alia>时间</alia></alias></tag>"
    "<tag><name>plain</name></tag>"
    "<tag><name>empty</name><alias/></tag>"
    "</tagsScheme>"
    "<tagsScheme><schemeId>2</schemeId></tagsScheme>";

// Refers to scheme 1, which kSchemes defines.
const Lib kLib3 = {"3", "语法一", "g1,g2", "1", "GrammarLib/3/items.xml", "GrammarLib/3.zip"};
// Refers to scheme 9, which no catalogue here defines, and has quotes and an ampersand in its name
// to check that both survive parsing and storing.
const Lib kLib5 = {"5", "Grammar \"5\" & co", "g3", "9", "GrammarLib/5/items.xml", "5.zip"};

class LibCatalog : public ResourceTest {
 protected:
  // What the book-list sync does with a catalogue request.
  bool Sync(const LibKind& kind = kGrammarLibKind) {
    // A new request for each call, so no document is carried over from one sync to the next. The
    // && chain stops at the first step that fails, and Parse gets false to merge into the stored
    // rows instead of clearing them first.
    LibCatalogRequest r(Base(), kind);
    return r.ExecuteGet() && r.LoadXml() && r.Parse(false);
  }
  // Each row comes back as its columns joined by |, so a row ending in || has both libXml_old and
  // tagScheme empty. The fixed order lets tests compare a snapshot taken before a sync with the
  // rows after it.
  std::vector<std::string> Catalog(const char* table = "zav_grammarLibCatalog") const {
    return Rows(std::string("SELECT libId, libName, gradRange, schemeId, libXml, libZip, "
                            "libXml_old, tagScheme FROM ") +
                table + " ORDER BY libId");
  }
  // item_id goes into a quoted SQL literal unescaped, so it must not contain a single quote. The
  // other column values are fillers; the tests only look at libId afterwards.
  void AddItem(const char* table, int lib_id, const std::string& item_id) const {
    Exec(std::string("INSERT INTO ") + table +
         " (libId, bookId, itemId, itemCnt, hitCount) VALUES (" + std::to_string(lib_id) +
         ", 1, '" + item_id + "', 'c', 4)");
  }
};

TEST_F(LibCatalog, EachKindFetchesItsOwnCatalogueAsAPlainRequest) {
  const struct {
    const LibKind& kind;
    const char* route;
    const char* table;
  } cases[] = {
      {kGrammarLibKind, "GrammarLib/libCatalog.xml", "zav_grammarLibCatalog"},
      {kLexiconLibKind, "LexiconLib/libCatalog.xml", "zav_lexiconLibCatalog"},
      {kListenLibKind, "ListenLib/libCatalog.xml", "zav_listenLibCatalog"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    Publish(c.route, CatalogXml({kLib3}));
    ASSERT_TRUE(Sync(c.kind));
    const auto requests = fake_.RequestsFor(c.route);
    // Exactly one request per kind: a sync neither retries nor asks twice after a good reply.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_FALSE(requests[0].HasHeader("zav_key"));
    EXPECT_EQ(Rows(std::string("SELECT libId FROM ") + c.table), std::vector<std::string>{"3"});
  }
  // The classes of the three kinds are the same request with their own constants.
  EXPECT_EQ(GrammarLibCatalogRequest("http://h/").BuildUrl(), "http://h/GrammarLib/libCatalog.xml");
  // A base with or without a final slash gives the same URL with a single slash, and a path in the
  // base, as in the next check, is kept.
  EXPECT_EQ(LexiconLibCatalogRequest("http://h").BuildUrl(), "http://h/LexiconLib/libCatalog.xml");
  EXPECT_EQ(ListenLibCatalogRequest("http://h/r/").BuildUrl(),
            "http://h/r/ListenLib/libCatalog.xml");
}

// The libraries are published as 5, 3 and read back by libId. libXml_old is empty in both rows
// because storing a catalogue does not count as applying the items of its libraries.
TEST_F(LibCatalog, FirstSyncStoresEveryLibraryWithItsTagScheme) {
  Publish("GrammarLib/libCatalog.xml", CatalogXml({kLib5, kLib3}, kSchemes));
  ASSERT_TRUE(Sync());
  EXPECT_EQ(Catalog(),
            (std::vector<std::string>{
                "3|语法一|g1,g2|1|GrammarLib/3/items.xml|GrammarLib/3.zip||"
                "[{\"name\":\"时态\",\"alias\":[{\"alia\":\"tense\"},{\"alia\":\"时间\"}]},"
                "{\"name\":\"plain\"},{\"name\":\"empty\",\"alias\":[]}]",
                // No scheme 9 in the catalogue: an empty scheme text.
                "5|Grammar \"5\" & co|g3|9|GrammarLib/5/items.xml|5.zip||",
            }));
}

// The same libId twice must give one row, not a failed insert or two rows. The last name, "later",
// is stored, and scheme 1 likewise ends up with the tag "new" alone, not with both tags merged.
TEST_F(LibCatalog, LaterDuplicatesOfALibraryOrASchemeWin) {
  const std::string schemes =
      "<tagsScheme><schemeId>1</schemeId><tag><name>old</name></tag></tagsScheme>"
      "<tagsScheme><schemeId>1</schemeId><tag><name>new</name></tag></tagsScheme>";
  Lib later = kLib3;
  later.name = "later";
  Publish("GrammarLib/libCatalog.xml", CatalogXml({kLib3, later}, schemes));
  ASSERT_TRUE(Sync());
  EXPECT_EQ(Catalog(), std::vector<std::string>{"3|later|g1,g2|1|GrammarLib/3/items.xml|"
                                                "GrammarLib/3.zip||[{\"name\":\"new\"}]"});
}

TEST_F(LibCatalog, ASecondSyncUpdatesInsertsAndDropsWithItemsAndFolder) {
  Publish("GrammarLib/libCatalog.xml", CatalogXml({kLib3, kLib5}));
  ASSERT_TRUE(Sync());
  // Library 3's items were applied; 5's never were.
  Exec("UPDATE zav_grammarLibCatalog SET libXml_old = libXml WHERE libId = 3");
  AddItem("zav_grammarLibItem", 3, "a");
  AddItem("zav_grammarLibItem", 5, "b");
  // The same library number under another kind: dropping grammar library 3 must leave this row and
  // the folders of the other kinds alone.
  AddItem("zav_lexiconLibItem", 3, "c");
  MakeFolder("unit_zip_dl/GrammarLib/3");
  MakeFolder("unit_zip_dl/GrammarLib/5");
  MakeFolder("unit_zip_dl/LexiconLib/3");
  MakeFolder("unit_zip_dl/ListenLib/3");

  Lib moved = kLib5;
  moved.xml = "GrammarLib/5/items2.xml";
  Lib fresh = {"8", "新的", "g9", "1", "GrammarLib/8.xml", "8.zip"};
  // Against the stored 3 and 5, this catalogue has one library of each fate: 3 is missing and gets
  // dropped, 5 has a new path and is updated, 8 is inserted.
  Publish("GrammarLib/libCatalog.xml", CatalogXml({moved, fresh}));
  ASSERT_TRUE(Sync());

  EXPECT_EQ(Catalog(), (std::vector<std::string>{
                           "5|Grammar \"5\" & co|g3|9|GrammarLib/5/items2.xml|5.zip||",
                           "8|新的|g9|1|GrammarLib/8.xml|8.zip||",
                       }));
  // Library 5 keeps its item row although its path changed; only a dropped library loses its items
  // during the catalogue sync.
  EXPECT_EQ(Rows("SELECT libId FROM zav_grammarLibItem"), std::vector<std::string>{"5"});
  EXPECT_EQ(Rows("SELECT libId FROM zav_lexiconLibItem"), std::vector<std::string>{"3"});
  EXPECT_FALSE(Exists("unit_zip_dl/GrammarLib/3"));
  EXPECT_TRUE(Exists("unit_zip_dl/GrammarLib/5/f.txt"));
  EXPECT_TRUE(Exists("unit_zip_dl/LexiconLib/3/f.txt"));
  EXPECT_TRUE(Exists("unit_zip_dl/ListenLib/3/f.txt"));
}

// A sync replaces libXml but leaves libXml_old as it was. Library 3 then has v2.xml against the
// applied items.xml, and the difference marks its items as outdated. Library 4 was never applied,
// so its old path stays empty.
TEST_F(LibCatalog, AppliedPathIsKeptSoAChangedItemFileIsFetched) {
  Lib other = {"4", "n", "g1", "1", "GrammarLib/4.xml", "4.zip"};
  Publish("GrammarLib/libCatalog.xml", CatalogXml({kLib3, other}));
  ASSERT_TRUE(Sync());
  Exec("UPDATE zav_grammarLibCatalog SET libXml_old = libXml WHERE libId = 3");
  Lib changed3 = kLib3, changed4 = other;
  changed3.xml = "GrammarLib/3/v2.xml";
  changed4.xml = "GrammarLib/4/v2.xml";
  Publish("GrammarLib/libCatalog.xml", CatalogXml({changed3, changed4}));
  ASSERT_TRUE(Sync());
  EXPECT_EQ(Rows("SELECT libId, libXml, libXml_old FROM zav_grammarLibCatalog ORDER BY libId"),
            (std::vector<std::string>{"3|GrammarLib/3/v2.xml|GrammarLib/3/items.xml",
                                      "4|GrammarLib/4/v2.xml|"}));
}

TEST_F(LibCatalog, ClearFirstInsertsEverythingAsNewAndRemovesNoFolder) {
  Publish("GrammarLib/libCatalog.xml", CatalogXml({kLib3, kLib5}));
  ASSERT_TRUE(Sync());
  Exec("UPDATE zav_grammarLibCatalog SET libXml_old = libXml");
  MakeFolder("unit_zip_dl/GrammarLib/5");
  Publish("GrammarLib/libCatalog.xml", CatalogXml({kLib3}));
  // Built by hand because Sync always passes false to Parse.
  LibCatalogRequest r(Base(), kGrammarLibKind);
  ASSERT_TRUE(r.ExecuteGet() && r.LoadXml());
  ASSERT_TRUE(r.Parse(true));
  EXPECT_EQ(Rows("SELECT libId, libXml_old FROM zav_grammarLibCatalog"),
            std::vector<std::string>{"3|"});
  // Library 5 is gone from the catalogue, yet its folder stays: with the table cleared first, no
  // stored row is compared with the new list, so nothing counts as dropped.
  EXPECT_TRUE(Exists("unit_zip_dl/GrammarLib/5/f.txt"));
}

// Replies that are not a whole catalogue of libraries leave the stored one alone.
TEST_F(LibCatalog, NoReplyShortOfARealCatalogueWipesAnything) {
  Publish("GrammarLib/libCatalog.xml", CatalogXml({kLib3, kLib5}, kSchemes));
  ASSERT_TRUE(Sync());
  AddItem("zav_grammarLibItem", 3, "a");
  MakeFolder("unit_zip_dl/GrammarLib/3");
  const auto before = Catalog();
  // Holds library 5 only, so if a reply built from it were accepted, library 3 would be dropped
  // with its item and folder, and the checks below would notice.
  const std::string whole = CatalogXml({kLib5});
  const struct {
    const char* what;
    FakeReply reply;
    // What LoadXml must return. The first two cases are well-formed and have the right root, so
    // they load, and it is Parse that must find no usable library and leave the tables alone.
    bool loads;
  } cases[] = {
      {"root without library", FakeReply::Text("<xml><tagsScheme/></xml>"), true},
      {"only libraries without a numeric id",
       FakeReply::Text(CatalogXml({{"x", "n", "g", "1", "a.xml", "a.zip"}})), true},
      {"empty reply", FakeReply::Text(""), false},
      {"cut reply", FakeReply::Text(whole.substr(0, whole.size() - 10)), false},
      {"another root", FakeReply::Text("<catalog>" + LibraryXml(kLib5) + "</catalog>"), false},
      {"not XML", FakeReply::Text("{\"result\":true}"), false},
      {"error status with a catalogue body", FakeReply::Status(404, whole, "text/xml"), false},
      {"server error", FakeReply::Status(500, "<xml/>", "text/xml"), false},
      {"NUL inside",
       FakeReply::Text("<xml><library><libId>5</libId><libName>a" + std::string(1, '\0') +
                       "b</libName></library></xml>"),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.Script("GrammarLib/libCatalog.xml", c.reply);
    LibCatalogRequest r(Base(), kGrammarLibKind);
    // ExecuteGet succeeds even for the 404, the 500 and the empty reply. Those are turned down by
    // LoadXml, so its result must be checked as well.
    ASSERT_TRUE(r.ExecuteGet());
    EXPECT_EQ(r.LoadXml(), c.loads);
    // Parse on a document that did not load finds nothing to do, as a caller that ignores
    // LoadXml would.
    EXPECT_TRUE(r.Parse(false));
    EXPECT_EQ(Catalog(), before);
    EXPECT_EQ(Rows("SELECT libId FROM zav_grammarLibItem"), std::vector<std::string>{"3"});
    EXPECT_TRUE(Exists("unit_zip_dl/GrammarLib/3/f.txt"));
  }
}

TEST_F(LibCatalog, HostileIdsNeverNameAFolderOutsideTheirKind) {
  // Folders a hostile id could reach if it were put into a path.
  MakeFolder("unit_zip_dl/x");
  MakeFolder("unit_zip_dl/GrammarLib/x");
  // Number parsing that stops at the first bad character would read "1/../.." as 1 and "../x" as
  // 0. These two folders would then be deleted when the damaged rows are dropped.
  MakeFolder("unit_zip_dl/GrammarLib/1");
  MakeFolder("unit_zip_dl/GrammarLib/0");
  // A stored row whose id is no number (a damaged or forged database).
  Exec("INSERT INTO zav_grammarLibCatalog (libId, schemeId, libXml) VALUES ('../x', 1, 'a')");
  Exec("INSERT INTO zav_grammarLibCatalog (libId, schemeId, libXml) VALUES ('1/../..', 1, 'b')");
  // Besides the path-like ids, "7abc" starts with digits but has text after them, and 99999999999
  // is beyond the 32-bit limit of 2147483647. Both must be skipped whole, not cut down to some
  // other number.
  Publish("GrammarLib/libCatalog.xml", CatalogXml({{"../x", "a", "g", "1", "a.xml", "a.zip"},
                                                   {"1/../..", "b", "g", "1", "b.xml", "b.zip"},
                                                   {"7abc", "c", "g", "1", "c.xml", "c.zip"},
                                                   {"99999999999", "d", "g", "1", "d.xml", "d.zip"},
                                                   kLib3}));
  ASSERT_TRUE(Sync());
  // Only the library with a real id is stored; the rows without one are gone by their key.
  EXPECT_EQ(Rows("SELECT libId FROM zav_grammarLibCatalog"), std::vector<std::string>{"3"});
  for (const char* kept : {"unit_zip_dl/x/f.txt", "unit_zip_dl/GrammarLib/x/f.txt",
                           "unit_zip_dl/GrammarLib/1/f.txt", "unit_zip_dl/GrammarLib/0/f.txt"})
    EXPECT_TRUE(Exists(kept)) << kept;
}

TEST_F(LibCatalog, ALinkOnTheWayToADroppedLibraryIsNeverFollowed) {
  Publish("GrammarLib/libCatalog.xml", CatalogXml({kLib3, kLib5}));
  ASSERT_TRUE(Sync());
  // Stays published for both rounds below, so each sync finds library 3 stored but no longer
  // listed and tries to remove its folder.
  Publish("GrammarLib/libCatalog.xml", CatalogXml({kLib5}));
  TempDir outside;
  // With the kind's folder linked to `outside`, the path GrammarLib/3 leads to this file; the
  // second file is what the link in the other case points at.
  outside.WriteFile("3/keep.txt", "x");
  outside.WriteFile("other/keep.txt", "x");
  const struct {
    const char* what;
    const char* link;    // made in the program folder
    const char* target;  // below `outside`
    const char* gone;    // what the drop removes ("" for nothing)
  } cases[] = {
      {"the kind's folder is a link", "unit_zip_dl/GrammarLib", "", ""},
      {"the library's folder is a link", "unit_zip_dl/GrammarLib/3", "other",
       "unit_zip_dl/GrammarLib/3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all deletes a link itself and not what it points to, so clearing the previous round
    // leaves `outside` intact.
    std::filesystem::remove_all(dir_.Join("unit_zip_dl"));
    // Only the parent is created, since create_symlink fails when the link's own name already
    // exists.
    std::filesystem::create_directories(std::filesystem::path(dir_.Join(c.link)).parent_path());
    std::filesystem::create_symlink(outside.Join(c.target), dir_.Join(c.link));
    Exec("DELETE FROM zav_grammarLibCatalog");
    // The sync of the previous round dropped library 3, so it is put back to be dropped again.
    Exec("INSERT INTO zav_grammarLibCatalog (libId, schemeId, libXml) VALUES (3, 1, 'a')");
    ASSERT_TRUE(Sync());
    EXPECT_EQ(Rows("SELECT libId FROM zav_grammarLibCatalog"), std::vector<std::string>{"5"});
    EXPECT_TRUE(std::filesystem::exists(outside.Join("3/keep.txt")));
    EXPECT_TRUE(std::filesystem::exists(outside.Join("other/keep.txt")));
    // When the library's own folder is the link, the link goes and its target stays. When the link
    // is higher up, nothing is removed, but the sync still succeeds and the row is dropped.
    if (*c.gone) {
      EXPECT_FALSE(Exists(c.gone));
    }
  }
}

TEST_F(LibCatalog, OnlyTheThreeKindsFoldersAreEverRemoved) {
  MakeFolder("unit_zip_dl/x/3");
  // Matches the grammar kind's route and tables but ends in "x", a folder that belongs to none of
  // the three kinds. The removal must be refused with false even though x/3 exists.
  const LibKind forged = {
      "GrammarLib", "zav_grammarLibCatalog", nullptr, "zav_grammarLibItem", nullptr, "x"};
  EXPECT_FALSE(RemoveLibraryFolder(dir_.path(), forged, 3));
  EXPECT_TRUE(Exists("unit_zip_dl/x/3/f.txt"));
  MakeFolder("unit_zip_dl/ListenLib/3");
  EXPECT_TRUE(RemoveLibraryFolder(dir_.path(), kListenLibKind, 3));
  EXPECT_FALSE(Exists("unit_zip_dl/ListenLib/3"));
  EXPECT_TRUE(RemoveLibraryFolder(dir_.path(), kListenLibKind, 4));  // never was
}

TEST_F(LibCatalog, ARefusedWriteRollsTheWholeCatalogueBackAndKeepsFolders) {
  Publish("GrammarLib/libCatalog.xml", CatalogXml({kLib3, kLib5}));
  ASSERT_TRUE(Sync());
  AddItem("zav_grammarLibItem", 3, "a");
  MakeFolder("unit_zip_dl/GrammarLib/3");
  const auto before = Catalog();
  Lib renamed = kLib5;
  renamed.name = "renamed";
  // Needs all three kinds of change: rename 5, insert 9 and drop 3. Only the insert is refused, so
  // the unchanged snapshot proves that the update and the deletes were undone with it.
  Publish("GrammarLib/libCatalog.xml",
          CatalogXml({renamed, {"9", "n", "g", "1", "9.xml", "9.zip"}}));
  Refuse("zav_grammarLibCatalog", "INSERT");
  EXPECT_FALSE(Sync());
  EXPECT_EQ(Catalog(), before);
  EXPECT_EQ(Rows("SELECT libId FROM zav_grammarLibItem"), std::vector<std::string>{"3"});
  // A deleted folder cannot be rolled back, so folders may only be removed once the database
  // changes are certain.
  EXPECT_TRUE(Exists("unit_zip_dl/GrammarLib/3/f.txt"));
  // The connection is free again: the next sync stores the catalogue.
  Exec("DROP TRIGGER refuse_zav_grammarLibCatalog");
  EXPECT_TRUE(Sync());
  EXPECT_EQ(Rows("SELECT libId, libName FROM zav_grammarLibCatalog ORDER BY libId"),
            (std::vector<std::string>{"5|renamed", "9|n"}));
  EXPECT_FALSE(Exists("unit_zip_dl/GrammarLib/3"));
}

// Code that recursed once per level would need 100000 stack frames here. The nesting sits both in
// the root and inside the scheme, and being unknown elements it must be passed over in both
// places.
TEST_F(LibCatalog, HugeTextsAndDeepNestingAreHandled) {
  const std::string long_name(100000, 'n');
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  Publish("GrammarLib/libCatalog.xml",
          "<xml>" + deep + LibraryXml({"3", long_name, "g1", "1", "a.xml", "a.zip"}) +
              "<tagsScheme><schemeId>1</schemeId>" + deep + "</tagsScheme></xml>");
  ASSERT_TRUE(Sync());
  // The full length shows the name was not cut. A scheme that exists but has no tags gives [],
  // unlike the empty text for a missing scheme, and it is found although it follows the library
  // that uses it.
  EXPECT_EQ(One("SELECT length(libName), tagScheme FROM zav_grammarLibCatalog"), "100000|[]");
}

TEST_F(LibCatalog, WithoutTheSystemDatabaseNothingIsWritten) {
  Publish("GrammarLib/libCatalog.xml", CatalogXml({kLib3}));
  runner_->CloseDatabases();
  runner_->SetRendererProcess(true);  // a renderer never opens a database
  // Having no database is not a failure: the sync reports true and writes nothing. EXPECT rather
  // than ASSERT lets the test carry on to reset the renderer flag even if this check fails.
  EXPECT_TRUE(Sync());
  runner_->SetRendererProcess(false);
  EXPECT_EQ(Rows("SELECT libId FROM zav_grammarLibCatalog"), std::vector<std::string>{});
}

}  // namespace
}  // namespace zavtest
