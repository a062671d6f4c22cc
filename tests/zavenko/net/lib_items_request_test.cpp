// Library item files against the fake resource server: what a parse stores, how the "_old"
// columns and hit counts survive a re-sync, which rows go, and replies that change nothing.
#include "zavenko/net/lib_items_request.h"

#include <string>
#include <vector>

#include "tests/zavenko/net/resource_test_fixture.h"

namespace zavtest {
namespace {

using namespace zavenko;

struct Item {
  std::string id, cnt, mp3, tags;
};
// One book element of the test file. With list set to false the whole list element is left out,
// which is a different input from an empty list.
struct Book {
  std::string id, name;
  std::vector<Item> items;
  bool list = true;
};

// Builds an item file from the books in the order given. Only itemCnt is wrapped in CDATA, so
// markup in it such as <s> reaches the parser as text. The other values are pasted in as they are
// and must hold no XML markup characters.
std::string ItemsXml(const std::string& lib_id, const std::vector<Book>& books) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><libId>" + lib_id +
                    "</libId><libName>库</libName>";
  for (const Book& b : books) {
    xml += "<book><bookId>" + b.id + "</bookId><bookName>" + b.name + "</bookName>";
    if (b.list) {
      xml += "<list>";
      for (const Item& i : b.items)
        xml += "<item><itemId>" + i.id + "</itemId><itemCnt><![CDATA[" + i.cnt +
               "]]></itemCnt><itemMp3>" + i.mp3 + "</itemMp3><itemTags>" + i.tags +
               "</itemTags></item>";
      xml += "</list>";
    }
    xml += "</book>";
  }
  return xml + "</xml>";
}

// The route does not depend on the library id a test passes, so a file for any library can be
// served here. Which library a file belongs to is told by its libId element.
const char kRoute[] = "GrammarLib/3/items.xml";

class LibItems : public ResourceTest {
 protected:
  // Publishes the file and runs one whole exchange with a fresh request. The steps stop at the
  // first failure, so false does not say which one failed. The parse gets false, so rows already
  // stored are merged with the file and not cleared first.
  bool Fetch(const std::string& xml, int lib_id = 3, const LibKind& kind = kGrammarLibKind) {
    Publish(kRoute, xml);
    LibItemsRequest r(Base());
    r.SetLibrary(lib_id, kRoute);
    return r.ExecuteGet() && r.LoadXml() && r.ParseItems(kind, false);
  }
  // Lists a table's rows as "|"-joined lines. Sorting by the ids makes the expected lists
  // independent of the order in which rows were inserted.
  std::vector<std::string> Items(const char* table = "zav_grammarLibItem") const {
    return Rows(std::string("SELECT libId, bookId, bookName, itemId, itemCnt, itemMp3, "
                            "itemCnt_old, itemMp3_old, hitCount, itemTags FROM ") +
                table + " ORDER BY libId, bookId, itemId");
  }
};

TEST_F(LibItems, AFirstParseInsertsEveryItemAsNotYetDownloaded) {
  // Books and items are given in reverse id order, while the expected rows are sorted.
  ASSERT_TRUE(Fetch(ItemsXml(
      "3", {{"2",
             "第二册",
             {{"b", "<s>你好</s>", "b.mp3", "@12@@15@"}, {"a", "<s>a</s>", "a.mp3", "@@"}}},
            {"1", "Book 1", {{"a", "x", "1a.mp3", "7"}}}})));
  // Both "_old" columns are empty and hitCount is 0 in a new row. The tags are stored normalised:
  // "@12@@15@" becomes "12@15" and "@@" becomes an empty text.
  EXPECT_EQ(Items(), (std::vector<std::string>{
                         "3|1|Book 1|a|x|1a.mp3|||0|7",
                         "3|2|第二册|a|<s>a</s>|a.mp3|||0|",
                         "3|2|第二册|b|<s>你好</s>|b.mp3|||0|12@15",
                     }));
  const auto requests = fake_.RequestsFor(kRoute);
  ASSERT_EQ(requests.size(), 1u);
  // The item file is asked for without the zav_key header.
  EXPECT_FALSE(requests[0].HasHeader("zav_key"));
}

TEST_F(LibItems, EachKindWritesItsOwnTable) {
  // Pairs each public parse method with the table it has to fill. One published file serves all
  // three, so the table is the only thing that differs.
  const struct {
    bool (LibItemsRequest::*parse)(bool);
    const char* table;
  } cases[] = {
      {&LibItemsRequest::ParseGrammarItems, "zav_grammarLibItem"},
      {&LibItemsRequest::ParseLexiconItems, "zav_lexiconLibItem"},
      {&LibItemsRequest::ParseListenItems, "zav_listenLibItem"},
  };
  Publish(kRoute, ItemsXml("3", {{"1", "b", {{"a", "c", "m", ""}}}}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    LibItemsRequest r(Base());
    r.SetLibrary(3, kRoute);
    ASSERT_TRUE(r.ExecuteGet() && r.LoadXml());
    // The inner parentheses are required, because a call binds tighter than the .* operator.
    ASSERT_TRUE((r.*c.parse)(false));
    EXPECT_EQ(Items(c.table), std::vector<std::string>{"3|1|b|a|c|m|||0|"});
  }
}

TEST_F(LibItems, AReSyncKeepsWhatWasDownloadedAndTheHitCounts) {
  // Three items for the three states a re-sync can meet: downloaded and then changed, never
  // downloaded, and downloaded but unchanged.
  ASSERT_TRUE(Fetch(ItemsXml(
      "3", {{"1",
             "b",
             {{"cur", "c1", "m1", ""}, {"pend", "p1", "q1", ""}, {"same", "s1", "t1", ""}}}})));
  // "cur" and "same" were downloaded; every item was used.
  Exec(
      "UPDATE zav_grammarLibItem SET itemCnt_old = itemCnt, itemMp3_old = itemMp3 "
      "WHERE itemId IN ('cur', 'same')");
  // Every row gets a count other than 0, so a merge that rewrote a row from scratch would show up
  // as a 0.
  Exec("UPDATE zav_grammarLibItem SET hitCount = 6");
  // The book name changes for all three items, so even "same", whose content is equal, has to be
  // updated.
  ASSERT_TRUE(Fetch(ItemsXml(
      "3", {{"1",
             "新名",
             {{"cur", "c2", "m2", "@1@"}, {"pend", "p2", "q2", ""}, {"same", "s1", "t1", ""}}}})));
  EXPECT_EQ(Items(), (std::vector<std::string>{
                         // Changed after download: the download stays in "_old", so it
                         // shows as needing the new content.
                         "3|1|新名|cur|c2|m2|c1|m1|6|1",
                         // Never downloaded: takes the new values, "_old" stays empty.
                         "3|1|新名|pend|p2|q2|||6|",
                         "3|1|新名|same|s1|t1|s1|t1|6|",
                     }));
}

TEST_F(LibItems, ItemsTheFileNoLongerListsAreDeleted) {
  // Sets up four ways for an item to vanish: dropped from a book that stays, its book missing, its
  // book's list empty, and its book without a list.
  ASSERT_TRUE(Fetch(ItemsXml("3", {{"1",
                                    "b",
                                    {{"keep", "c", "m", ""},
                                     {"drop", "c", "m", ""},
                                     // Ids that a key split at "@" would lose.
                                     {"", "c", "m", ""},
                                     {"x@y", "c", "m", ""}}},
                                   {"2", "gone", {{"a", "c", "m", ""}}},
                                   {"3", "emptied", {{"a", "c", "m", ""}}},
                                   {"4", "unlisted", {{"a", "c", "m", ""}}}})));
  // Another library's rows are not this file's business.
  Exec("INSERT INTO zav_grammarLibItem (libId, bookId, itemId, hitCount) VALUES (4, 1, 'drop', 1)");
  Book emptied = {"3", "emptied", {}};
  // The final false leaves out the list element. Together with the empty list above, this shows
  // that both forms count as a book with no items, so the old rows go.
  Book unlisted = {"4", "unlisted", {}, false};
  ASSERT_TRUE(Fetch(ItemsXml("3", {{"1", "b", {{"keep", "c", "m", ""}}}, emptied, unlisted})));
  // At most one row per book is expected, so sorting by library and book is enough for a fixed
  // order. The row of library 4 has the same item id as a dropped one and must still be there.
  EXPECT_EQ(Rows("SELECT libId, bookId, itemId FROM zav_grammarLibItem ORDER BY libId, bookId"),
            (std::vector<std::string>{"3|1|keep", "4|1|drop"}));
}

TEST_F(LibItems, DuplicateIdsFollowTheirBook) {
  // Item ids are unique only within a book. The repeated "a" of book 1 ends as one row with the
  // later content, while "a" of book 2 stays a row of its own.
  ASSERT_TRUE(Fetch(ItemsXml("3", {{"1", "b", {{"a", "first", "m", ""}, {"a", "later", "m", ""}}},
                                   {"2", "c", {{"a", "other", "m", ""}}}})));
  EXPECT_EQ(Rows("SELECT bookId, itemId, itemCnt FROM zav_grammarLibItem ORDER BY bookId"),
            (std::vector<std::string>{"1|a|later", "2|a|other"}));
  // A leftover second row of one item goes; the first keeps its hit count.
  Exec("UPDATE zav_grammarLibItem SET hitCount = 2");
  // Adds a second row for book 1, item "a" behind the parser's back. Its count of 9 differs from
  // the 2 of the first row, so the result tells which of them survived.
  Exec("INSERT INTO zav_grammarLibItem (libId, bookId, itemId, hitCount) VALUES (3, 1, 'a', 9)");
  ASSERT_TRUE(Fetch(ItemsXml(
      "3", {{"1", "b", {{"a", "later", "m", ""}}}, {"2", "c", {{"a", "other", "m", ""}}}})));
  EXPECT_EQ(Rows("SELECT bookId, itemId, hitCount FROM zav_grammarLibItem ORDER BY bookId"),
            (std::vector<std::string>{"1|a|2", "2|a|2"}));
}

TEST_F(LibItems, ClearFirstReplacesEveryLibrarysItemsWithTheFilesAsNew) {
  // The stored item and the file published below are equal, so any difference in the row
  // afterwards comes from clearing, not from new content.
  ASSERT_TRUE(Fetch(ItemsXml("3", {{"1", "b", {{"a", "c", "m", ""}}}})));
  Exec("UPDATE zav_grammarLibItem SET itemCnt_old = itemCnt, hitCount = 3");
  Exec("INSERT INTO zav_grammarLibItem (libId, bookId, itemId) VALUES (4, 1, 'z')");
  Publish(kRoute, ItemsXml("3", {{"1", "b", {{"a", "c", "m", ""}}}}));
  LibItemsRequest r(Base());
  r.SetLibrary(3, kRoute);
  ASSERT_TRUE(r.ExecuteGet() && r.LoadXml());
  // With true the table is emptied before the file is stored. The row of library 4 goes as well,
  // and item "a" comes back with empty "_old" columns and a count of 0, where a merge would have
  // kept its count of 3.
  ASSERT_TRUE(r.ParseGrammarItems(true));
  EXPECT_EQ(Items(), std::vector<std::string>{"3|1|b|a|c|m|||0|"});
}

TEST_F(LibItems, TagsAreJoinedWithoutEmptyParts) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"@12@@15@", "12@15"}, {"@@@", ""}, {"", ""}, {"7", "7"}, {"a@b", "a@b"}};
  // Leading, trailing and doubled "@" signs vanish, and one is kept between two parts. A text that
  // is already in this form, such as "a@b", comes back unchanged.
  for (const auto& c : cases) EXPECT_EQ(NormaliseItemTags(c.in), c.out) << c.in;
}

TEST_F(LibItems, RepliesThatAreNotThisLibrarysItemFileChangeNothing) {
  ASSERT_TRUE(Fetch(ItemsXml("3", {{"1", "b", {{"a", "c", "m", ""}}}})));
  const auto before = Items();
  const std::string other_library = ItemsXml("4", {{"1", "b", {{"z", "c", "m", ""}}}});
  // A valid file that would replace item "a" by "z". It is sent with an error status and also cut
  // in half, so a reply applied by mistake would change the rows.
  const std::string whole = ItemsXml("3", {{"1", "b", {{"z", "c", "m", ""}}}});
  const struct {
    const char* what;
    FakeReply reply;
    // The two results are separate. A file of another library loads but its parse fails, while
    // after a failed load the parse returns true and has nothing to store.
    bool loads, parses;
  } cases[] = {
      {"another library's file", FakeReply::Text(other_library), true, false},
      {"error status", FakeReply::Status(404, whole, "text/xml"), false, true},
      {"cut reply", FakeReply::Text(whole.substr(0, whole.size() / 2)), false, true},
      {"empty reply", FakeReply::Text(""), false, true},
      {"another root", FakeReply::Text("<items/>"), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.Script(kRoute, c.reply);
    LibItemsRequest r(Base());
    r.SetLibrary(3, kRoute);
    // The exchange itself succeeds in every case, even with status 404 or an empty body. It is
    // LoadXml that turns such replies down.
    ASSERT_TRUE(r.ExecuteGet());
    EXPECT_EQ(r.LoadXml(), c.loads);
    // Called even when the load failed, to pin down that a parse without a loaded file leaves the
    // table alone.
    EXPECT_EQ(r.ParseGrammarItems(false), c.parses);
    EXPECT_EQ(Items(), before);
  }
}

TEST_F(LibItems, ARefusedWriteLeavesEveryRowAsItWas) {
  ASSERT_TRUE(Fetch(ItemsXml("3", {{"1", "b", {{"a", "c", "m", ""}, {"b", "c", "m", ""}}}})));
  const auto before = Items();
  // Only inserts are refused, but the next file also renames the book, changes "a" and drops "b".
  // Equal rows afterwards show that none of these other changes is kept without the insert.
  Refuse("zav_grammarLibItem", "INSERT");
  EXPECT_FALSE(Fetch(ItemsXml("3", {{"1", "b2", {{"a", "c2", "m2", ""}, {"new", "c", "m", ""}}}})));
  EXPECT_EQ(Items(), before);
}

TEST_F(LibItems, TheUrlIsTheBaseAndThePathWithOneSlash) {
  const struct {
    const char* base;
    const char* path;
    const char* url;
  } cases[] = {
      {"http://h/", "GrammarLib/3.xml", "http://h/GrammarLib/3.xml"},
      {"http://h/", "/GrammarLib/3.xml", "http://h/GrammarLib/3.xml"},
      {"http://h", "GrammarLib/3.xml", "http://h/GrammarLib/3.xml"},
      // A path cannot slip another host in as the base's user name.
      {"http://h", "@evil.example/x.xml", "http://h/@evil.example/x.xml"},
  };
  // Only BuildUrl is called and no request is sent, so the host "h" need not exist.
  for (const auto& c : cases) {
    LibItemsRequest r(c.base);
    r.SetLibrary(3, c.path);
    EXPECT_EQ(r.BuildUrl(), c.url);
  }
}

TEST_F(LibItems, HugeContentAndDeepNestingAreHandled) {
  const std::string content(100000, 'c');
  std::string deep;
  // The tags are balanced, so the file stays well-formed with 100000 levels of nesting. A parser
  // that used the call stack for each level could run out of it.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  std::string xml = ItemsXml("3", {{"1", "b", {{"a", content, "m", ""}}}});
  // The nest goes in front of the first book, as its sibling. The parser therefore has to get
  // through all of it and back out before it finds the item.
  xml.insert(xml.find("<book>"), deep);
  ASSERT_TRUE(Fetch(xml));
  // The full length shows that the content was not cut on its way through the reply, the parser
  // and the table.
  EXPECT_EQ(One("SELECT length(itemCnt) FROM zav_grammarLibItem"), "100000");
}

}  // namespace
}  // namespace zavtest
