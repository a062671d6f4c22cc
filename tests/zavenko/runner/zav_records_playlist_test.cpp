// Play lists in a real user database: creation with a copy, one entry per unit when filled
// through the page, quotes in ids, names that are not plain file names, and failed writes
// that leave the lists as they were.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/zavenko/runner/user_db_fixture.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

// Drives the play list calls of the runner and reads the two tables back after them. The
// constructor puts three sound files into the folders of two units, because an entry is refused
// when its file is missing. Entries and Lists return rows ordered by _ID, so the expected vectors
// also fix the order of copies. Exec reaches the database past the runner, which is how the
// triggers that make writes fail get in.
class PlayListTest : public UserDbTest {
 protected:
  PlayListTest() {
    dir_.WriteFile("unit_zip_dl/0/5/a.mp3", "a");
    dir_.WriteFile("unit_zip_dl/0/5/b.mp3", "b");
    dir_.WriteFile("unit_zip_dl/2/6/c.mp3", "c");
  }
  std::vector<std::string> Entries() {
    return Raw().Rows("select playListId, unitId, type, wavUrl from zav_playwavlist order by _ID");
  }
  std::vector<std::string> Lists() {
    return Raw().Rows("select playListId, playListName from zav_playlist order by _ID");
  }
  // A failed ASSERT leaves this helper only, not the test that called it.
  void Exec(const std::string& sql) {
    zavtest::RawSqlite raw(dir_.Join("7.db"));
    ASSERT_EQ(sqlite3_exec(raw.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
};

TEST_F(PlayListTest, AddKeepsOneEntryPerUnitAndStoresTheFileName) {
  ASSERT_TRUE(runner_.NewPlayList("p'1", "我的列表", ""));
  std::string url = "some/folder\\a.mp3";
  // The url is an in-out argument: both kinds of separator are cut, so "a.mp3" comes back and is
  // stored. With false as the last argument the next file replaces the unit's entry; with true it
  // is added beside it.
  ASSERT_TRUE(runner_.AddWavToPlayList("p'1", 5, 0, url, false));
  EXPECT_EQ(url, "a.mp3");
  std::string second = "b.mp3";
  ASSERT_TRUE(runner_.AddWavToPlayList("p'1", 5, 0, second, false));
  EXPECT_EQ(Entries(), std::vector<std::string>{"p'1|5|0|b.mp3"});
  std::string again = "a.mp3";
  ASSERT_TRUE(runner_.AddWavToPlayList("p'1", 5, 0, again, true));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"p'1|5|0|b.mp3", "p'1|5|0|a.mp3"}));
  EXPECT_EQ(Lists(), std::vector<std::string>{"p'1|我的列表"});
}

TEST_F(PlayListTest, AddRefusesByCase) {
  dir_.WriteFile("unit_zip_dl/0/a.mp3", "outside the unit");
  struct Case {
    const char* what;
    const char* list;
    int unit;
    int type;
    std::string url;
  } cases[] = {
      {"unit 0", "p", 0, 0, "a.mp3"},
      {"negative type", "p", 5, -1, "a.mp3"},
      {"empty list id", "", 5, 0, "a.mp3"},
      {"empty name", "p", 5, 0, ""},
      {"missing file", "p", 5, 0, "zz.mp3"},
      {"a folder", "p", 5, 0, ".."},
      {"the folder itself", "p", 5, 0, "x/."},
      {"trailing separator", "p", 5, 0, "a.mp3/"},
      {"NUL inside", "p", 5, 0, std::string("a.mp3\0x", 7)},
  };
  // Cutting at the last separator leaves "." of "x/." and nothing of "a.mp3/". The NUL case keeps
  // all 7 bytes; read as a C string it would end at a.mp3, which exists. The loop variable is not
  // const because the call takes the url by reference.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(runner_.AddWavToPlayList(c.list, c.unit, c.type, c.url, false));
  }
  EXPECT_TRUE(Entries().empty());
}

TEST_F(PlayListTest, CloneRenameClearAndDelete) {
  ASSERT_TRUE(runner_.NewPlayList("src", "Source", ""));
  std::string a = "a.mp3", c = "c.mp3";
  ASSERT_TRUE(runner_.AddWavToPlayList("src", 5, 0, a, false));
  ASSERT_TRUE(runner_.AddWavToPlayList("src", 6, 2, c, false));
  ASSERT_TRUE(runner_.NewPlayList("copy", "Copy", "src"));
  // A source that does not exist is no error: the new list is just empty.
  ASSERT_TRUE(runner_.NewPlayList("none", "From nothing", "no-such-list"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"src|5|0|a.mp3", "src|6|2|c.mp3", "copy|5|0|a.mp3",
                                                 "copy|6|2|c.mp3"}));
  EXPECT_FALSE(runner_.NewPlayList("x", "", ""));
  EXPECT_FALSE(runner_.NewPlayList("", "x", ""));

  EXPECT_TRUE(runner_.RenamePlayList("copy", "Renamed"));
  // An absent row is no failure here, nor for key 9999 below; an empty name and key 0 are refused.
  EXPECT_TRUE(runner_.RenamePlayList("absent", "Nothing"));
  EXPECT_FALSE(runner_.RenamePlayList("copy", ""));
  EXPECT_EQ(Lists(), (std::vector<std::string>{"src|Source", "copy|Renamed", "none|From nothing"}));

  EXPECT_FALSE(runner_.DelWavFromPlayList(0));
  EXPECT_TRUE(runner_.DelWavFromPlayList(9999));
  const std::string key = Raw().One(
      "select _ID from zav_playwavlist where playListId = 'src' "
      "and type = 2");
  EXPECT_TRUE(runner_.DelWavFromPlayList(std::stoi(key)));
  // Clearing takes the entries and keeps the list, while deleting takes both.
  EXPECT_TRUE(runner_.ClearPlayList("copy"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"src|5|0|a.mp3"});
  EXPECT_TRUE(runner_.DelPlayList("src"));
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(Lists(), (std::vector<std::string>{"copy|Renamed", "none|From nothing"}));
}

TEST_F(PlayListTest, FailedWritesLeaveTheListsAsTheyWere) {
  ASSERT_TRUE(runner_.NewPlayList("src", "Source", ""));
  std::string a = "a.mp3";
  ASSERT_TRUE(runner_.AddWavToPlayList("src", 5, 0, a, false));
  // SQLite's raise(abort) undoes the failing statement alone and leaves an open transaction as it
  // is, so what was written before it goes away only if the runner rolls back.
  Exec(
      "create trigger refuse before insert on zav_playwavlist begin select raise(abort, 'no'); "
      "end");
  // A copy that fails takes its new list with it; a replacement that fails keeps the old entry.
  EXPECT_FALSE(runner_.NewPlayList("copy", "Copy", "src"));
  std::string b = "b.mp3";
  EXPECT_FALSE(runner_.AddWavToPlayList("src", 5, 0, b, false));
  EXPECT_EQ(Lists(), std::vector<std::string>{"src|Source"});
  EXPECT_EQ(Entries(), std::vector<std::string>{"src|5|0|a.mp3"});
  // Dropping the trigger frees its name and lets inserts work again. The next one makes deletes
  // fail, and then the list itself has to stay too.
  Exec("drop trigger refuse");
  Exec(
      "create trigger refuse before delete on zav_playwavlist begin select raise(abort, 'no'); "
      "end");
  EXPECT_FALSE(runner_.DelPlayList("src"));
  EXPECT_EQ(Lists(), std::vector<std::string>{"src|Source"});
}

TEST_F(PlayListTest, WithoutASignedInUserEverythingAnswersFalse) {
  // This runner knows the folder with the database in it but has no user set, so the calls have
  // nothing to write to.
  ZavRunner nobody;
  nobody.SetAppDir(dir_.path());
  std::string a = "a.mp3";
  EXPECT_FALSE(nobody.NewPlayList("p", "n", ""));
  EXPECT_FALSE(nobody.AddWavToPlayList("p", 5, 0, a, false));
  EXPECT_FALSE(nobody.DelWavFromPlayList(1));
  EXPECT_FALSE(nobody.RenamePlayList("p", "n"));
  EXPECT_FALSE(nobody.DelPlayList("p"));
  EXPECT_FALSE(nobody.ClearPlayList("p"));
}

}  // namespace
}  // namespace zavenko
