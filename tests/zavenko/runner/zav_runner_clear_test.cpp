// Clearing the signed-in user's resources and records in real databases and a real program
// folder: what goes, what stays, missing folders, a failing step, and unit downloads that
// are running when the clearing starts.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "platform/unique_dir.h"
#include "platform/unique_fd.h"
#include "platform/unique_file.h"
#include "tests/zavenko/runner/runner_data_fixture.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

// Fills both databases, the folders and the in-memory marks, calls ClearResourceAndRecord() and
// compares what is left in all three. The databases come first: a failing table stops the clearing
// before it touches a folder, while a failing folder does not bring the records back. The last
// test runs the clearing beside the unit download pool, where two job functions and the test meet
// through g_download. The tables named here keep their rows in the user's database.
const std::set<std::string> kKeptUserTables = {"zav_bookexercise", "zav_testcatalog",
                                               "zav_tasklist",     "zav_taskremark",
                                               "zav_playlist",     "zav_playwavlist"};
// These keep their rows, but the signed-in user's row in the two user tables loses some of its
// columns, which the tests check one by one.
const std::set<std::string> kKeptSysTables = {"zav_system", "zav_user", "zav_user_ext"};

class ClearTest : public zavtest::RunnerDataTest {
 protected:
  // Each table gets a row first, then the account rows are replaced by two users with a distinct
  // value per stamp. That shows which columns were emptied and whether user 8 was touched.
  ClearTest() {
    FillEveryTable(UserDbPath(), zavtest::UserDbTables());
    FillEveryTable(dir_.Join("sys.db"), zavtest::SysDbTables());
    ExecSys(
        "delete from zav_user; delete from zav_user_ext;"
        "insert into zav_user (userId, username, curBookId, bookCatalogTimeStamp, "
        "partAbcCatalogTimeStamp, testCatalogTimeStamp, taskListTimeStamp, taskRemarkTimeStamp, "
        "resultListTimeStamp, evaluationTimeStamp, testHistoryTimeStamp, pwd) values "
        "(7, 'me', 5, 's1', 's2', 's3', 's4', 's5', 's6', 's7', 's8', 'p'),"
        "(8, 'other', 6, 'o1', 'o2', 'o3', 'o4', 'o5', 'o6', 'o7', 'o8', 'q');"
        "insert into zav_user_ext (userId, curBookExtId, curBookPhonicsId, "
        "filmTrackCatalogTimeStamp, filmSharedTrackTimeStamp, curBookExerciseId, "
        "bookExerciseTimeStamp) values (7, 1, 2, 'f1', 'f2', 3, 'e1'), (8, 4, 4, 'g1', 'g2', 4, "
        "'g3')");
  }

  // One row in every table, each column set to 1, in one transaction.
  void FillEveryTable(const std::string& path, const std::vector<zavtest::DbTable>& tables) {
    std::string sql = "begin;";
    for (const zavtest::DbTable& t : tables) {
      std::string names, values;
      for (const std::string& row :
           zavtest::RawSqlite(path).Rows(std::string("PRAGMA table_info('") + t.name + "')")) {
        // A table_info row starts with the column's index and name, so the name lies between the
        // first two bars: "1|userId|INTEGER|..." gives userId.
        std::string name = row.substr(row.find('|') + 1);
        name = name.substr(0, name.find('|'));
        // _ID is left out because SQLite numbers an INTEGER PRIMARY KEY itself.
        if (name == "_ID") continue;
        names += (names.empty() ? "" : ", ") + name;
        // The quoted '1' suits both kinds of column: SQLite turns it into a number where the
        // column is declared INTEGER.
        values += std::string(values.empty() ? "" : ", ") + "'1'";
      }
      sql += std::string("insert into ") + t.name + " (" + names + ") values (" + values + ");";
    }
    ExecOn(path, sql + "commit;");
  }

  // The first three folders are to be emptied; task_wav_up and temp are there to show that the
  // clearing leaves them alone.
  void FillFolders() {
    dir_.WriteFile("unit_zip_dl/1/2/__zav__", "");
    dir_.WriteFile("activity_img_dl/a.png", "png");
    dir_.WriteFile("pending_wav/w.wav", "wav");
    dir_.WriteFile("task_wav_up/t.mp3", "mp3");
    dir_.WriteFile("temp/r.wav", "wav");
  }

  // "" for a missing folder, else its entry names joined by ",".
  std::string Listing(const std::string& folder) {
    platform::UniqueDir dir(opendir(dir_.Join(folder).c_str()));
    // A missing folder is reported by name, so an expected "" means that the folder exists and is
    // empty.
    if (!dir) return "<missing>";
    // The set sorts the names, because readdir gives them in no fixed order.
    std::set<std::string> names;
    while (dirent* e = readdir(dir.get())) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
    return out;
  }

  std::string Count(const std::string& path, const char* table) {
    return zavtest::RawSqlite(path).One(std::string("select count(*) from ") + table);
  }

  void SetSessionFlags() {
    runner_.SetBookListSynced(true);
    runner_.SetListenLibChecked(true);
    runner_.SetLexiconLibChecked(true);
    runner_.SetGrammarLibChecked(true);
    runner_.MarkUnitZipFileReady(1, 2);
  }
  // The mark of a ready unit is not part of this; the tests ask for it separately.
  bool AnySessionFlag() {
    return runner_.IsBookListSynced() || runner_.IsListenLibChecked() ||
           runner_.IsLexiconLibChecked() || runner_.IsGrammarLibChecked();
  }
};

TEST_F(ClearTest, EmptiesRecordsAndCataloguesAndKeepsAccountsAndLists) {
  FillFolders();
  SetSessionFlags();
  ASSERT_TRUE(runner_.ClearResourceAndRecord());

  for (const zavtest::DbTable& t : zavtest::UserDbTables()) {
    // Each table held exactly one row, so 1 means kept and 0 means emptied.
    EXPECT_EQ(Count(UserDbPath(), t.name), kKeptUserTables.count(t.name) ? "1" : "0") << t.name;
  }
  for (const zavtest::DbTable& t : zavtest::SysDbTables()) {
    if (kKeptSysTables.count(t.name)) continue;
    EXPECT_EQ(Count(dir_.Join("sys.db"), t.name), "0") << t.name;
  }
  EXPECT_EQ(Count(dir_.Join("sys.db"), "zav_system"), "1");
  // The book becomes 0 and the eight stamps become empty strings, not NULL, which would show as
  // "<null>". The password stays, so the account can still be used.
  EXPECT_EQ(QuerySys("select curBookId, bookCatalogTimeStamp, partAbcCatalogTimeStamp, "
                     "testCatalogTimeStamp, taskListTimeStamp, taskRemarkTimeStamp, "
                     "resultListTimeStamp, evaluationTimeStamp, testHistoryTimeStamp, pwd "
                     "from zav_user where userId = 7"),
            "0|||||||||p");
  // Only the word-exercise and phonics books and the two film stamps are reset; the exercise book
  // 3 and its stamp e1 stay.
  EXPECT_EQ(QuerySys("select curBookExtId, curBookPhonicsId, filmTrackCatalogTimeStamp, "
                     "filmSharedTrackTimeStamp, curBookExerciseId, bookExerciseTimeStamp from "
                     "zav_user_ext where userId = 7"),
            "0|0|||3|e1");
  EXPECT_EQ(QuerySys("select curBookId, bookCatalogTimeStamp, testHistoryTimeStamp from "
                     "zav_user where userId = 8"),
            "6|o1|o8");
  EXPECT_EQ(QuerySys("select curBookExtId, filmSharedTrackTimeStamp from zav_user_ext where "
                     "userId = 8"),
            "4|g2");

  // The folders themselves remain; only their contents go.
  EXPECT_EQ(Listing("unit_zip_dl"), "");
  EXPECT_EQ(Listing("activity_img_dl"), "");
  EXPECT_EQ(Listing("pending_wav"), "");
  EXPECT_EQ(Listing("task_wav_up"), "t.mp3");
  EXPECT_EQ(Listing("temp"), "r.wav");
  EXPECT_FALSE(AnySessionFlag());
  EXPECT_FALSE(runner_.IsUnitZipFileReady(1, 2));
  // Clearing does not sign the user out.
  EXPECT_EQ(runner_.GetCurUserId(), kUser);
}

TEST_F(ClearTest, MissingFoldersAreNoFailure) {
  const char* const folders[] = {"unit_zip_dl", "activity_img_dl", "pending_wav"};
  // Rounds 0 to 2 remove one folder each, round 3 removes all of them. The folders are filled anew
  // each time because the round before has emptied them; the databases are not, so the later
  // rounds also clear tables that are already empty.
  for (int missing = 0; missing <= 3; ++missing) {  // 3: none of them exists
    FillFolders();
    for (int i = 0; i < 3; ++i) {
      if (missing == 3 || i == missing) DeleteDirectoryTree(dir_.Join(folders[i]));
    }
    SetSessionFlags();
    EXPECT_TRUE(runner_.ClearResourceAndRecord()) << missing;
    // "" rather than "<missing>" shows that a folder that was gone exists again after the
    // clearing.
    for (const char* folder : folders) EXPECT_EQ(Listing(folder), "") << missing << folder;
    EXPECT_FALSE(AnySessionFlag()) << missing;
    EXPECT_FALSE(runner_.IsUnitZipFileReady(1, 2)) << missing;
  }
}

TEST_F(ClearTest, FailingTableEmptiesNothingAndTouchesNoFolder) {
  // Late in the list, so that the tables before it would be emptied already.
  ExecUser(
      "create trigger keep before delete on zav_noticelist begin select raise(abort, 'kept'); "
      "end");
  FillFolders();
  SetSessionFlags();
  EXPECT_FALSE(runner_.ClearResourceAndRecord());
  // The trigger's abort undoes only its own statement. Rows of tables emptied before it are still
  // here only because the whole clearing is rolled back.
  for (const zavtest::DbTable& t : zavtest::UserDbTables()) {
    EXPECT_EQ(Count(UserDbPath(), t.name), "1") << t.name;
  }
  EXPECT_EQ(Count(dir_.Join("sys.db"), "zav_listenLibCatalog"), "1");
  // "1" is the top folder of unit 1/2. Its files and its ready mark stay together, so the runner
  // does not forget a unit that is still on disk.
  EXPECT_EQ(Listing("unit_zip_dl"), "1");
  EXPECT_TRUE(runner_.IsUnitZipFileReady(1, 2));
  EXPECT_TRUE(runner_.IsBookListSynced());
}

TEST_F(ClearTest, NobodySignedInOrRendererChangesNothing) {
  FillFolders();
  for (bool renderer : {false, true}) {
    // Each round has just one obstacle: first nobody is signed in, then a user is signed in but
    // the process is a renderer. Either is enough to refuse.
    runner_.SetCurUserId(renderer ? kUser : -1);
    runner_.SetRendererProcess(renderer);
    EXPECT_FALSE(runner_.ClearResourceAndRecord()) << renderer;
  }
  EXPECT_EQ(Count(UserDbPath(), "zav_resultlist"), "1");
  EXPECT_EQ(Count(dir_.Join("sys.db"), "zav_wordExBookCatalog"), "1");
  EXPECT_EQ(Listing("pending_wav"), "w.wav");
}

// Keeps one file from being deleted for the life of the object: a read-only folder for a
// normal user, the immutable attribute for root (who may delete read-only entries).
class Undeletable {
 public:
  explicit Undeletable(const std::string& file) : file_(file) {
    if (geteuid() != 0) {
      // For a normal user, deleting an entry needs write permission on its folder, not on the
      // file. A non-empty folder_ also tells the destructor which of the two ways to undo.
      folder_ = file.substr(0, file.rfind('/'));
      held_ = chmod(folder_.c_str(), 0555) == 0;
      return;
    }
    held_ = SetImmutable(true);
  }
  // The lock has to be lifted before the fixture's temporary folder is removed. As a local of the
  // test body, the object goes before the fixture's members do.
  ~Undeletable() {
    if (!held_) return;
    if (folder_.empty()) {
      SetImmutable(false);
    } else {
      chmod(folder_.c_str(), 0755);
    }
  }
  bool held() const { return held_; }

 private:
  bool SetImmutable(bool on) {
    platform::UniqueFd fd(open(file_.c_str(), O_RDONLY));
    if (!fd.valid()) return false;
    int flags = 0;
    bool done = ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0;
    // Starts from the flags just read, so that the file's other attributes stay as they were.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) == 0;
    return done;
  }

  std::string file_;
  std::string folder_;
  bool held_ = false;
};

TEST_F(ClearTest, UndeletableFolderAnswersFailureButStillForgetsTheUnits) {
  FillFolders();
  SetSessionFlags();
  // Created after FillFolders() because the file must exist already: it is opened without being
  // created.
  Undeletable keep(dir_.Join("unit_zip_dl/1/2/__zav__"));
  if (!keep.held()) GTEST_SKIP() << "this file system cannot keep a file from deletion";
  EXPECT_FALSE(runner_.ClearResourceAndRecord());
  // The ready mark goes even though the marker file is still there, and the other two folders are
  // emptied after the failure.
  EXPECT_FALSE(runner_.IsUnitZipFileReady(1, 2));
  EXPECT_EQ(Listing("activity_img_dl"), "");
  EXPECT_EQ(Listing("pending_wav"), "");
  // The records were cleared before the folders, and a folder that fails does not restore them.
  EXPECT_EQ(Count(UserDbPath(), "zav_resultlist"), "0");
}

// A unit download that finishes only when the test lets it: it then writes its unit and
// marks it ready, as the real download does.
struct Download {
  std::mutex mutex;
  std::condition_variable cv;
  // Set by the job once it has started, while go is set by the test to let it finish. Both are
  // guarded by the mutex. They are global because the pool takes a plain function, which cannot
  // capture anything.
  bool running = false;
  bool go = false;
} g_download;

void UnitDownloadJob(void* arg) {
  int32_t id = JobIdFromArg(arg);
  ZavRunner* runner = ZavRunner::Get();
  {
    std::unique_lock<std::mutex> lock(g_download.mutex);
    g_download.running = true;
    g_download.cv.notify_all();
    // The condition is checked before sleeping and after each wake-up, so neither an early go nor
    // a spurious wake-up misleads the job.
    g_download.cv.wait(lock, [] { return g_download.go; });
  }
  std::string folder = JoinPath(runner->GetAppDir(), "unit_zip_dl/3/4");
  CreateDirectoryTree(folder);
  platform::UniqueFile marker(fopen(JoinPath(folder, "__zav__").c_str(), "w"));
  // Closes the marker file before the unit is announced as ready.
  marker.reset();
  runner->MarkUnitZipFileReady(3, 4);
  // Comes last, so that the job leaves the list only when its files and its mark are in place.
  runner->RemoveUnitDownloadJob(id);
}

// A download that ends at once; the test waits for each one, so the queue never fills and a
// refused job means the clearing holds downloads off.
int g_quick_done = 0;  // guarded by g_download.mutex

void QuickJob(void* arg) {
  // The job leaves the list before it is counted as done. When RunQuickJob() sees the new count,
  // the entry no longer takes up room.
  ZavRunner::Get()->RemoveUnitDownloadJob(JobIdFromArg(arg));
  std::lock_guard<std::mutex> lock(g_download.mutex);
  ++g_quick_done;
  g_download.cv.notify_all();
}

// False when the pool refused the job; otherwise waits until it has ended.
bool RunQuickJob(ZavRunner& runner) {
  int before;
  {
    std::lock_guard<std::mutex> lock(g_download.mutex);
    // Read before posting, so that a job that ends before the wait begins is still noticed.
    before = g_quick_done;
  }
  if (!runner.PostUnitDownloadJob("d", BrowserRef(), QuickJob, 0, 0, "", "")) return false;
  std::unique_lock<std::mutex> lock(g_download.mutex);
  // The time limit keeps the test from hanging. The answer is true either way, because it says
  // only that the job was accepted.
  g_download.cv.wait_for(lock, std::chrono::seconds(30), [&] { return g_quick_done > before; });
  return true;
}

TEST_F(ClearTest, RunningDownloadIsAwaitedAndNewOnesWaitForTheClearing) {
  runner_.CreateJobPools();
  ASSERT_TRUE(runner_.PostUnitDownloadJob("d", BrowserRef(), UnitDownloadJob, 3, 4, "", ""));
  {
    std::unique_lock<std::mutex> lock(g_download.mutex);
    ASSERT_TRUE(
        g_download.cv.wait_for(lock, std::chrono::seconds(30), [] { return g_download.running; }));
  }
  // Written by the clearing thread and read only after join(), so it needs no lock.
  bool cleared = false;
  std::thread clearing([&] { cleared = runner_.ClearResourceAndRecord(); });
  // The clearing is waiting once it refuses new downloads.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Each accepted quick job means that the clearing has not yet begun to hold downloads off, so
  // the loop tries again until one is refused or 30 seconds are over.
  bool refused = false;
  while (!refused && std::chrono::steady_clock::now() < deadline) refused = !RunQuickJob(runner_);
  // Not an ASSERT: leaving the test here would destroy a thread that is still joinable, which ends
  // the process, and the download would never be let go.
  EXPECT_TRUE(refused);
  {
    std::lock_guard<std::mutex> lock(g_download.mutex);
    g_download.go = true;
    g_download.cv.notify_all();
  }
  clearing.join();
  EXPECT_TRUE(cleared);
  // The download ended before the unit folder went, so neither its files nor its entry stay.
  EXPECT_EQ(Listing("unit_zip_dl"), "");
  // The download marked unit 3/4 ready while the clearing was waiting, so the marks have to be
  // dropped after the wait.
  EXPECT_FALSE(runner_.IsUnitZipFileReady(3, 4));
  // Downloads are accepted again once the clearing is over.
  EXPECT_TRUE(RunQuickJob(runner_));
}

}  // namespace
}  // namespace zavenko
