// The library package import and the item marks on a real "sys.db": rows per item, the
// catalogue mark, a second import replacing instead of doubling, stale items deleted,
// non-ASCII texts kept, and refusals (packages of another or an unknown library among them)
// that leave the tables as they were.
#include "zavenko/net/library_package_import.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/temp_dir.h"
#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

// Values are pasted in without escaping or CDATA, so they must hold no XML markup characters.
std::string Item(const std::string& id, const std::string& cnt, const std::string& mp3,
                 const std::string& tags) {
  return "<item><itemId>" + id + "</itemId><itemCnt>" + cnt + "</itemCnt><itemMp3>" + mp3 +
         "</itemMp3><itemTags>" + tags + "</itemTags></item>";
}

// Writes a list element even when items is empty. A book without one has to be spelled out by
// hand, as the first test does.
std::string Book(int id, const std::string& name, const std::string& items) {
  return "<book><bookId>" + std::to_string(id) + "</bookId><bookName>" + name +
         "</bookName><list>" + items + "</list></book>";
}

// An empty books text gives a well-formed package that names its library but holds no items.
std::string Package(int lib_id, const std::string& books) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><libId>" + std::to_string(lib_id) +
         "</libId>" + books + "</xml>";
}

// Gives each test its own folder and database, with library 5 as the only one in the catalogue.
// The import is passed no database handle, yet its rows are read back from the database of
// runner_, so runner_ has to be set up before an import is called.
class LibraryImport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder has to be set before GetSysDb is called, since the tables are to live in this
    // test's own folder.
    runner_.SetAppDir(dir_.path());
    ASSERT_TRUE(runner_.GetSysDb()->isOpen());
    sql::TableHandle catalog(db(), "zav_lexiconLibCatalog", sql::zav_lexiconLibCatalog_def);
    sql::Record row(catalog.fields());
    // libXml_old is left unset on purpose, so that a value found there later can only come from an
    // import.
    row.setInteger("libId", 5);
    row.setInteger("schemeId", 1);
    row.setString("libXml", "词汇/lib5.xml");
    catalog.addRecord(&row);
  }

  sqlite3* db() { return runner_.GetSysDb()->getHandle(); }

  // Every call overwrites the same file, so a package has to be imported before the next one is
  // written.
  std::string Write(const std::string& xml) {
    dir_.WriteFile("lib.xml", xml);
    return dir_.Join("lib.xml");
  }

  // "bookId|bookName|itemId|itemCnt|itemMp3|itemCnt_old|itemMp3_old|hitCount|itemTags" by _ID.
  std::map<int64_t, std::string> Items() {
    // A new handle is opened for each call, so the rows reflect what is stored now and not an
    // earlier read.
    sql::TableHandle items(db(), "zav_lexiconLibItem", sql::zav_lexiconLibItem_def);
    items.open();
    std::map<int64_t, std::string> out;
    for (int i = 0; i < items.recordCount(); ++i) {
      sql::Record* r = items.getRecord(i);
      std::string line;
      for (const char* c : {"libId", "bookId", "bookName", "itemId", "itemCnt", "itemMp3",
                            "itemCnt_old", "itemMp3_old", "hitCount", "itemTags"}) {
        // The separator is added once the line has text. This works because libId comes first and
        // is not empty in these tests; empty columns after it still get their "|".
        if (!line.empty()) line += "|";
        line += r->getValue(c)->asString();
      }
      // Keying by _ID lets a test check that an item kept its row across imports, not just its
      // values. The map is sorted, so begin() is the row with the lowest id.
      out[r->getKeyIdValue()->asInteger()] = line;
    }
    return out;
  }

  std::string CatalogOld() {
    sql::TableHandle catalog(db(), "zav_lexiconLibCatalog", sql::zav_lexiconLibCatalog_def);
    // The filter finds the row added in SetUp, so there is a top record to read.
    catalog.open("libId == 5");
    return catalog.getTopRecord()->getValue("libXml_old")->asString();
  }

  // Members are destroyed in reverse order, so dir_ must stay declared before runner_: the folder
  // then outlives the runner whose database lies in it.
  zavtest::TempDir dir_;
  ZavRunner runner_;
};

TEST_F(LibraryImport, ItemsStoredAndCatalogueMarked) {
  const std::string xml =
      Package(5, Book(1, "第一册",
                      Item("a1", "c/a1.xml", "a1.mp3", "@x@@y@") + Item("a2", "c/a2.xml", "", "") +
                          Item("词3", "c/词3.xml", "词3.mp3", "名词")) +
                     "<book><bookId>9</bookId><bookName>no list</bookName></book>" +
                     Book(2, "Book 2",
                          Item("b1", "b1.xml", "b1.mp3", "a@b") + Item("b2", "b2.xml", "", "") +
                              Item("b3", "b3.xml", "", "")));
  EXPECT_EQ(import_library_package("LexiconLib", Write(xml), 5), "ZAV_OK");
  auto items = Items();
  // Three items of book 1 and three of book 2. Book 9 has no list and adds nothing, but does not
  // stop the import either.
  ASSERT_EQ(items.size(), 6u);
  // itemCnt_old already equals itemCnt, as the package counts as having brought the content.
  // itemMp3_old stays empty, so the sound file still shows as not downloaded.
  EXPECT_EQ(items.begin()->second, "5|1|第一册|a1|c/a1.xml|a1.mp3|c/a1.xml||0|x@y");
  bool found_chinese = false;
  for (const auto& e : items) {
    if (e.second == "5|1|第一册|词3|c/词3.xml|词3.mp3|c/词3.xml||0|名词") found_chinese = true;
  }
  EXPECT_TRUE(found_chinese);
  // libXml_old now equals libXml, which marks the library file as applied.
  EXPECT_EQ(CatalogOld(), "词汇/lib5.xml");
}

TEST_F(LibraryImport, SecondImportReplacesRowsInsteadOfDoubling) {
  const std::string first =
      Package(5, Book(1, "B",
                      Item("a", "a.xml", "a.mp3", "") + Item("b", "b.xml", "", "") +
                          Item("c", "c.xml", "", "")));
  ASSERT_EQ(import_library_package("LexiconLib", Write(first), 5), "ZAV_OK");
  // Importing the same package again must find the three rows by their ids; plain inserts would
  // leave six.
  ASSERT_EQ(import_library_package("LexiconLib", Write(first), 5), "ZAV_OK");
  auto twice = Items();
  ASSERT_EQ(twice.size(), 3u);
  // Item "a" was stored first and so has the lowest _ID. The id is remembered to tell an updated
  // row from one deleted and inserted again.
  const int64_t id_a = twice.begin()->first;
  ASSERT_TRUE(runner_.HitCountLexLibItem(static_cast<int32_t>(id_a)));

  // "b" went, "a" changed, "d" is new; "a" keeps its row and its hits.
  const std::string second =
      Package(5, Book(1, "B2", Item("a", "a2.xml", "a.mp3", "t") + Item("c", "c.xml", "", "")) +
                     Book(3, "C", Item("d", "d.xml", "", "")));
  ASSERT_EQ(import_library_package("LexiconLib", Write(second), 5), "ZAV_OK");
  auto items = Items();
  ASSERT_EQ(items.size(), 3u);
  // The name, content and tags are new and itemCnt_old follows the new content, while the one hit
  // counted above is kept.
  EXPECT_EQ(items[id_a], "5|1|B2|a|a2.xml|a.mp3|a2.xml||1|t");
  // Only an item id can match "|b|" here, as the book names are "B2" and "C" and the search is
  // case-sensitive.
  for (const auto& e : items) EXPECT_EQ(e.second.find("|b|"), std::string::npos);
}

TEST_F(LibraryImport, RefusalsLeaveTheTablesAlone) {
  const std::string good = Package(5, Book(1, "B", Item("a", "a.xml", "", "")));
  ASSERT_EQ(import_library_package("LexiconLib", Write(good), 5), "ZAV_OK");
  const auto before = Items();
  // The first two cases use the good package, so only the kind can be the reason for refusal;
  // "lexiconlib" shows that case matters. The other cases keep a valid kind and vary the file.
  struct Case {
    const char* kind;
    std::string xml;  // empty: the file is missing
  } cases[] = {
      {"OtherLib", good},
      {"lexiconlib", good},
      {"LexiconLib", ""},
      {"LexiconLib", "<xml><libId>5</libId><book>"},  // not well-formed
      {"LexiconLib", "<root><libId>5</libId></root>"},
      {"LexiconLib", std::string(100000, '<')},
      {"LexiconLib", "<xml>" + std::string(100000, ' ') + std::string(1, '\0') + "</xml>"},
      {"LexiconLib", Package(6, Book(1, "B", Item("x", "x.xml", "", "")))},  // not the one asked
      {"LexiconLib", "<xml><libId>5abc</libId></xml>"},
      {"LexiconLib", "<xml><libId>-5</libId></xml>"},
      {"LexiconLib", "<xml><libId></libId></xml>"},
      {"LexiconLib", "<xml><libId>" + std::string(100000, '5') + "</libId></xml>"},
  };
  for (const Case& c : cases) {
    // An empty xml leaves the path pointing at a file that was never written.
    std::string path = dir_.Join("missing.xml");
    if (!c.xml.empty()) path = Write(c.xml);
    EXPECT_EQ(import_library_package(c.kind, path, 5), "ZAV_ERROR") << c.kind;
    EXPECT_EQ(Items(), before) << c.kind;
  }
  // Deep nesting is read without recursion trouble and simply holds no library.
  std::string deep = "<xml><libId>5</libId>";
  for (int i = 0; i < 100000; ++i) deep += "<n>";
  EXPECT_EQ(import_library_package("LexiconLib", Write(deep), 5), "ZAV_ERROR");
  EXPECT_EQ(Items(), before);
}

// A package asked for as one library whose XML names another, even one the catalogue
// knows, must not touch that library's rows; a package of a library the catalogue does not
// know stores nothing at all.
TEST_F(LibraryImport, PackagesOfOtherOrUnknownLibrariesStoreNothing) {
  const std::string good = Package(5, Book(1, "B", Item("a", "a.xml", "", "")));
  ASSERT_EQ(import_library_package("LexiconLib", Write(good), 5), "ZAV_OK");
  const auto before = Items();
  // This package lists no items, so applying it to library 5 would delete the stored one. The
  // comparison below would notice that at once.
  const std::string empty_five = Package(5, "");
  const std::string other = Package(77, Book(1, "B", Item("z", "z.xml", "", "")));
  struct Case {
    const char* label;
    std::string xml;
    // The library the caller wants. The import succeeds only if this, the libId in the XML and a
    // catalogue row agree, and each case breaks one of these links.
    int64_t asked;
  } cases[] = {
      {"asked as 777, says 5", empty_five, 777},
      {"asked as 5, says 77", other, 5},
      {"unknown library 77", other, 77},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(import_library_package("LexiconLib", Write(c.xml), c.asked), "ZAV_ERROR") << c.label;
    EXPECT_EQ(Items(), before) << c.label;
    EXPECT_EQ(CatalogOld(), "词汇/lib5.xml") << c.label;
  }
}

TEST_F(LibraryImport, ItemMarksTouchOnlyTheirRow) {
  ASSERT_EQ(
      import_library_package(
          "LexiconLib",
          Write(Package(
              5, Book(1, "B", Item("a", "a.xml", "a.mp3", "") + Item("b", "b.xml", "b.mp3", "")))),
          5),
      "ZAV_OK");
  auto items = Items();
  const int64_t id_a = items.begin()->first;
  // The ids follow the order of the items in the package, so the second row is "b".
  const int64_t id_b = std::next(items.begin())->first;
  EXPECT_TRUE(mark_item_mp3_current("LexiconLib", id_a));
  // True here means only that the statement ran, not that a row was marked.
  EXPECT_TRUE(mark_item_content_current("LexiconLib", 424242));  // no such row
  EXPECT_FALSE(mark_item_mp3_current("Other", id_b));
  auto after = Items();
  EXPECT_EQ(after[id_a], "5|1|B|a|a.xml|a.mp3|a.xml|a.mp3|0|");
  // The call with the unknown kind named this row, so it must be the same as before.
  EXPECT_EQ(after[id_b], items[id_b]);
}

}  // namespace
}  // namespace zavenko
