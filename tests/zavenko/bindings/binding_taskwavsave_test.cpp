// Preparing a saved result's recordings for upload through the page's request: the MP3 files
// and the stored list, the hop to the file thread, and requests refused before the disk is
// touched.
#include "zavenko/bindings/binding_taskwavsave.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/testing/test_layer.h"
#include "platform/unique_dir.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;
using engine::ThreadId;

// The one result the fixture stores. It is 36 characters long, and the NUL case below keeps 35 of
// them and adds a zero byte, so its length is still 36.
const char kUuid[] = "3f6c0d2a-1111-4222-8333-944455556666";
// Shaped like kUuid but with no row in the table, so a request with it can fail only at the
// lookup.
const char kOtherUuid[] = "3f6c0d2a-1111-4222-8333-000000000000";

class TestSet : public MessageDelegateSet {
 public:
  TestSet() : MessageDelegateSet(Empty()) {}
};

class TaskWavSaveTest : public ::testing::Test {
 protected:
  // The order matters: "temp" must exist before the recording is written, and the folder and user
  // must be set before GetUserDb(), which is called for its effect and not its result. Exec() then
  // opens 7.db on a connection of its own and needs the result table to be there.
  TaskWavSaveTest() {
    mkdir(dir_.Join("temp").c_str(), 0700);
    runner_.SetAppDir(dir_.path());
    runner_.SetCurUserId(7);
    runner_.GetUserDb();
    binding_taskwavsave::createBindingDelegates(&set_);
    // Starts the row at "old|0" as Row() reads it, so any change to either column shows.
    Exec(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, sendData, state, fileNo, isUploadedWav) values ('" +
        std::string(kUuid) + "', 5, 11, 4, 2, 80, '20260101120000', 0, 1, 'old', 0, 1, 0)");
    // The name w1 is the second "@" field of the item "a@w1@c@d@e" used in the requests.
    zavtest::MakeWav(dir_.Join("temp/w1.wav"), 16000, 16000);
  }
  // ASSERT_EQ compiles only in a function returning void. On failure it leaves just this function,
  // but gtest skips the test body after a fatal failure in the fixture's constructor.
  void Exec(const std::string& sql) {
    zavtest::RawSqlite raw(dir_.Join("7.db"));
    ASSERT_EQ(sqlite3_exec(raw.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  // Reads through a separate connection, so it sees what was committed to the file and not what
  // the runner holds. Without a row it gives an empty string.
  std::string Row() {
    auto rows = zavtest::RawSqlite(dir_.Join("7.db"))
                    .Rows("select sendData, isUploadedWav from zav_resultlist");
    return rows.empty() ? "" : rows[0];
  }
  // The result says whether a delegate took the name, not whether the request succeeded: refused
  // requests give true too. Empty `args` send a message without arguments.
  bool Send(const std::string& name, const std::function<void(ListValue*)>& args) {
    RefPtr<ProcessMessage> m = ProcessMessage::Create(name);
    if (args) args(m->GetArgumentList());
    return set_.OnProcessMessageReceived(RefPtr<engine::Browser>(browser_.get()), m);
  }
  // lstat does not follow links, so a dangling link counts as existing.
  static bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
  }
  // Every name in the program folder's `folder`, hidden ones included, sorted.
  std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list, the same as an empty folder.
    if (platform::UniqueDir d{opendir(dir_.Join(folder).c_str())}) {
      while (dirent* e = readdir(d.get()))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
          names.push_back(e->d_name);
    }
    // readdir promises no order, and the tests compare with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  zavtest::TempDir dir_;
  // Holds posted tasks until a test runs them, which lets a test look at the state between arrival
  // and the file work. Declared before the runner, it also outlives it.
  engine::testing::TestTaskBackend tasks_;
  ZavRunner runner_;
  TestSet set_;
  RefPtr<engine::testing::TestBrowser> browser_{new engine::testing::TestBrowser(2)};
};

TEST_F(TaskWavSaveTest, MakesTheMp3FilesOnTheFileThreadAndStoresTheList) {
  ASSERT_TRUE(Send("JsExt.TaskWavSave#cb", [](ListValue* a) {
    a->SetString(0, kUuid);
    a->SetInt(1, 7);
    a->SetString(2, "a@w1@c@d@e;;b@none@c@d@e");
  }));
  // Nothing is done on the thread the request arrived on.
  EXPECT_EQ(tasks_.PendingCount(ThreadId::FILE), 1u);
  EXPECT_TRUE(browser_->sent().empty());
  EXPECT_FALSE(Exists(dir_.Join("task_wav_up")));
  tasks_.RunPending(ThreadId::FILE);
  ASSERT_EQ(browser_->sent().size(), 1u);
  EXPECT_EQ(browser_->sent()[0]->GetName(), "JsExt.TaskWavSave#cb");
  ASSERT_EQ(browser_->sent()[0]->args().GetSize(), 1u);
  EXPECT_TRUE(browser_->sent()[0]->args().GetBool(0));
  const std::string folder = "task_wav_up/" + std::string(kUuid) + "/";
  const std::string mp3 = dir_.ReadFile(folder + kUuid + "@7@a@w1@c@d@e.mp3");
  // Must stop the test on a short file, because the next check reads the first bytes.
  ASSERT_GT(mp3.size(), 3u);
  // An MP3 opens with an ID3 tag or with a frame's sync byte. Without the cast, 0xFF in a signed
  // char would compare as -1.
  EXPECT_TRUE(mp3.compare(0, 3, "ID3") == 0 || static_cast<unsigned char>(mp3[0]) == 0xFF);
  // No temp/none.wav exists, yet the request succeeds and the list is stored whole, second item
  // included.
  EXPECT_EQ(Row(), "a@w1@c@d@e;;b@none@c@d@e|1");
}

TEST_F(TaskWavSaveTest, RefusedRequestsAnswerFalseAndTouchNothing) {
  dir_.WriteFile("task_wav_up/" + std::string(kUuid) + "/keep.mp3", "keep");
  // A wrong number or type of arguments is refused on arrival; well-typed arguments with bad
  // values are refused on the file thread.
  struct Case {
    const char* what;
    std::function<void(ListValue*)> args;
    bool on_arrival;  // answered at once, without moving to the file thread
  } cases[] = {
      {"three texts",
       [](ListValue* a) {
         a->SetString(0, kUuid);
         a->SetString(1, "7");
         a->SetString(2, "a@w1@c@d@e");
       },
       true},
      {"no arguments", nullptr, true},
      {"a fourth argument",
       [](ListValue* a) {
         a->SetString(0, kUuid);
         a->SetInt(1, 7);
         a->SetString(2, "a@w1@c@d@e");
         a->SetInt(3, 1);
       },
       true},
      {"not a UUID",
       [](ListValue* a) {
         a->SetString(0, "result-1");
         a->SetInt(1, 7);
         a->SetString(2, "a@w1@c@d@e");
       },
       false},
      {"a path",
       [](ListValue* a) {
         a->SetString(0, std::string("../") + kUuid);
         a->SetInt(1, 7);
         a->SetString(2, "a@w1@c@d@e");
       },
       false},
      {"NUL in the UUID",
       [](ListValue* a) {
         // The explicit length 1 is needed: a plain "\0" literal would make an empty string.
         a->SetString(0, std::string(kUuid, 35) + std::string("\0", 1));
         a->SetInt(1, 7);
         a->SetString(2, "a@w1@c@d@e");
       },
       false},
      {"another user",
       [](ListValue* a) {
         a->SetString(0, kUuid);
         // The fixture's current user is 7.
         a->SetInt(1, 8);
         a->SetString(2, "a@w1@c@d@e");
       },
       false},
      {"user 0",
       [](ListValue* a) {
         a->SetString(0, kUuid);
         a->SetInt(1, 0);
         a->SetString(2, "a@w1@c@d@e");
       },
       false},
      // A recording that exists, so that only the missing row can refuse it.
      {"a UUID without a result",
       [](ListValue* a) {
         a->SetString(0, kOtherUuid);
         a->SetInt(1, 7);
         a->SetString(2, "a@w1@c@d@e");
       },
       false},
      {"100,000 characters of path",
       [](ListValue* a) {
         // Grows from 4 characters by 5 a turn, ending at 4 + 20000 * 5 = 100004. Each "/../x"
         // cancels the "x" before it, so below task_wav_up the whole path comes down to "x" in the
         // program folder, which is looked for after the loop.
         std::string path = "../x";
         while (path.size() < 100000) path += "/../x";
         a->SetString(0, path);
         a->SetInt(1, 7);
         a->SetString(2, "a@w1@c@d@e");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    browser_->ClearSent();
    ASSERT_TRUE(Send("JsExt.TaskWavSave", c.args));
    if (c.on_arrival) {
      // With no task waiting, the reply checked below must already have been sent.
      EXPECT_EQ(tasks_.PendingCount(ThreadId::FILE), 0u);
    } else {
      tasks_.RunPending(ThreadId::FILE);
    }
    ASSERT_EQ(browser_->sent().size(), 1u);
    EXPECT_EQ(browser_->sent()[0]->GetName(), "JsExt.TaskWavSave");
    EXPECT_FALSE(browser_->sent()[0]->args().GetBool(0));
  }
  EXPECT_EQ(dir_.ReadFile("task_wav_up/" + std::string(kUuid) + "/keep.mp3"), "keep");
  // Nothing else was made, not even a hidden part file.
  EXPECT_EQ(Entries("task_wav_up"), std::vector<std::string>{kUuid});
  EXPECT_EQ(Entries("task_wav_up/" + std::string(kUuid)), std::vector<std::string>{"keep.mp3"});
  EXPECT_FALSE(Exists(dir_.Join("x")));
  EXPECT_EQ(Row(), "old|0");
  // A longer name is not taken at all, while a "#" suffix, as in the test above, is.
  EXPECT_FALSE(Send("JsExt.TaskWavSaveX", nullptr));
}

}  // namespace
}  // namespace zavenko
