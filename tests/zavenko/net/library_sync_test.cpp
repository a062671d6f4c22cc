// The book-list sync's walk over a resource library kind against the fake resource server:
// catalogue, then the item files that changed since they were applied, across two syncs.
#include "zavenko/net/library_sync.h"

#include <string>
#include <vector>

#include "tests/zavenko/net/resource_test_fixture.h"

namespace zavtest {
namespace {

using namespace zavenko;

// Builds a catalogue from pairs of library id and item file path. The name and zip follow from the
// id, as in "1.zip" for 1, so between two versions of a catalogue only the path differs.
std::string Catalog(const std::vector<std::pair<int, std::string>>& libs) {
  std::string xml = "<xml>";
  for (const auto& [id, path] : libs)
    xml += "<library><libId>" + std::to_string(id) + "</libId><libName>听力" + std::to_string(id) +
           "</libName><gradRange>g1</gradRange><schemeId>1</schemeId>"
           "<libXml>" +
           path + "</libXml><libZip>" + std::to_string(id) + ".zip</libZip></library>";
  return xml + "</xml>";
}

// The book and item ids are fixed, so files with different content for one library describe the
// same row.
std::string Items(int lib_id, const std::string& content) {
  return "<xml><libId>" + std::to_string(lib_id) +
         "</libId><book><bookId>1</bookId>"
         "<bookName>册</bookName><list><item><itemId>a</itemId><itemCnt>" +
         content +
         "</itemCnt><itemMp3>a.mp3</itemMp3><itemTags>1</itemTags></item></list></book></xml>";
}

using LibrarySync = ResourceTest;

TEST_F(LibrarySync, ChangedItemFilesAreAppliedAndHitCountsKept) {
  // Neither library has been applied yet, so libXml_old is empty for both.
  Publish("ListenLib/libCatalog.xml",
          Catalog({{1, "ListenLib/1/v1.xml"}, {2, "ListenLib/2/v1.xml"}}));
  ASSERT_TRUE(SyncLibraryCatalog(kListenLibKind, Base()));
  // New libraries are fetched by the download, not by the sync.
  EXPECT_EQ(fake_.RequestsFor("ListenLib/1/v1.xml").size(), 0u);

  // What the download of library 1 leaves behind: its items applied and used.
  Exec("UPDATE zav_listenLibCatalog SET libXml_old = libXml WHERE libId = 1");
  // The row has the ids that Items() writes, so the sync below has to update it and not add
  // another. The count of 5 shows whether it survived.
  Exec(
      "INSERT INTO zav_listenLibItem (libId, bookId, bookName, itemId, itemCnt, itemMp3, "
      "itemCnt_old, itemMp3_old, hitCount, itemTags) "
      "VALUES (1, 1, '册', 'a', 'old', 'a.mp3', 'old', 'a.mp3', 5, '1')");

  // Both paths change, but only library 1 was applied before, so only its item file is due.
  Publish("ListenLib/libCatalog.xml",
          Catalog({{1, "ListenLib/1/v2.xml"}, {2, "ListenLib/2/v2.xml"}}));
  Publish("ListenLib/1/v2.xml", Items(1, "新内容"));
  ASSERT_TRUE(SyncLibraryCatalog(kListenLibKind, Base()));
  EXPECT_EQ(fake_.RequestsFor("ListenLib/1/v2.xml").size(), 1u);
  EXPECT_EQ(fake_.RequestsFor("ListenLib/2/v2.xml").size(), 0u);
  // Library 1 has its new path in both columns. Library 2 takes the new libXml while libXml_old
  // stays empty, so it still counts as never downloaded.
  EXPECT_EQ(Rows("SELECT libId, libXml, libXml_old FROM zav_listenLibCatalog ORDER BY libId"),
            (std::vector<std::string>{"1|ListenLib/1/v2.xml|ListenLib/1/v2.xml",
                                      "2|ListenLib/2/v2.xml|"}));
  // The new text goes into itemCnt only. itemCnt_old keeps what was downloaded, and the difference
  // marks the item as outdated.
  EXPECT_EQ(Rows("SELECT itemCnt, itemCnt_old, hitCount FROM zav_listenLibItem"),
            std::vector<std::string>{"新内容|old|5"});

  // Applied: the next sync fetches no item file.
  fake_.ClearRequests();
  // The catalogue is unchanged and libXml equals libXml_old for library 1. The request log was
  // cleared first, or the earlier fetch would be counted here.
  ASSERT_TRUE(SyncLibraryCatalog(kListenLibKind, Base()));
  EXPECT_EQ(fake_.RequestsFor("ListenLib/1/v2.xml").size(), 0u);
}

TEST_F(LibrarySync, AFailedItemFileStaysMarkedForTheNextSync) {
  Publish("GrammarLib/libCatalog.xml", Catalog({{1, "GrammarLib/1/v1.xml"}}));
  ASSERT_TRUE(SyncLibraryCatalog(kGrammarLibKind, Base()));
  // Stands in for a finished download, without which the sync would not fetch the item file at
  // all.
  Exec("UPDATE zav_grammarLibCatalog SET libXml_old = libXml");
  Publish("GrammarLib/libCatalog.xml", Catalog({{1, "GrammarLib/1/v2.xml"}}));
  // The body is a valid item file, so the status alone must keep it from being stored.
  fake_.Script("GrammarLib/1/v2.xml", FakeReply::Status(503, Items(1, "x"), "text/xml"));
  EXPECT_FALSE(SyncLibraryCatalog(kGrammarLibKind, Base()));
  EXPECT_EQ(One("SELECT libXml_old FROM zav_grammarLibCatalog"), "GrammarLib/1/v1.xml");
  EXPECT_EQ(Rows("SELECT count(*) FROM zav_grammarLibItem"), std::vector<std::string>{"0"});

  Publish("GrammarLib/1/v2.xml", Items(1, "x"));
  // The catalogue still names v2, as in the failed sync. The file is fetched again because
  // libXml_old was left at v1.
  EXPECT_TRUE(SyncLibraryCatalog(kGrammarLibKind, Base()));
  EXPECT_EQ(One("SELECT libXml_old FROM zav_grammarLibCatalog"), "GrammarLib/1/v2.xml");
  EXPECT_EQ(One("SELECT itemCnt FROM zav_grammarLibItem"), "x");
}

TEST_F(LibrarySync, AFailedCatalogueFetchesNoItemFile) {
  Publish("LexiconLib/libCatalog.xml", Catalog({{1, "LexiconLib/1/v1.xml"}}));
  ASSERT_TRUE(SyncLibraryCatalog(kLexiconLibKind, Base()));
  // An older path than the catalogue's makes library 1 due for a fetch, and its file is published
  // below. Only the failed catalogue can then explain why no request is made.
  Exec("UPDATE zav_lexiconLibCatalog SET libXml_old = 'LexiconLib/1/v0.xml'");
  Publish("LexiconLib/1/v1.xml", Items(1, "x"));
  fake_.Script("LexiconLib/libCatalog.xml", FakeReply::Status(500, "", "text/html"));
  EXPECT_FALSE(SyncLibraryCatalog(kLexiconLibKind, Base()));
  EXPECT_EQ(fake_.RequestsFor("LexiconLib/1/v1.xml").size(), 0u);
}

}  // namespace
}  // namespace zavtest
