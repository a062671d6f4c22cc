// The six job pools: records filed before the job runs, refusal when full or stopped, ids
// across pools, and the stop dropping what waits.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/testing/test_layer.h"
#include "platform/unique_dir.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

// Jobs block on a gate so that a test decides when they may finish.
struct Gate {
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  int running = 0;
  std::vector<std::string> seen;  // What each job found in its record.

  void WaitRunning(int n) {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait_for(lock, std::chrono::seconds(5), [&] { return running >= n; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    cv.notify_all();
  }
} g_gate;

void EvalJob(void* arg) {
  int32_t id = JobIdFromArg(arg);
  ZavRunner* runner = ZavRunner::Get();
  JobInfo* job = runner->GetEvalJob(id);
  std::unique_lock<std::mutex> lock(g_gate.mutex);
  g_gate.seen.push_back(job ? job->msgName + ":" + job->text1 : "missing");
  ++g_gate.running;
  g_gate.cv.notify_all();
  g_gate.cv.wait(lock, [] { return g_gate.open; });
  lock.unlock();
  runner->RemoveEvalJob(id);
}

// Replies through the record's browser, as the real jobs do.
void ExamMsgJob(void* arg) {
  ZavRunner* runner = ZavRunner::Get();
  int32_t id = JobIdFromArg(arg);
  if (ExamMsgJobInfo* job = runner->GetExamMsgJob(id)) {
    if (job->browser)
      job->browser->SendProcessMessage(engine::ProcessMessage::Create(job->msgName));
  }
  runner->RemoveExamMsgJob(id);
}

void RecordJob(void* arg) {
  ZavRunner* runner = ZavRunner::Get();
  int32_t id = JobIdFromArg(arg);
  RecordJobInfo* job = runner->GetRecordJob(id);
  {
    std::lock_guard<std::mutex> lock(g_gate.mutex);
    g_gate.seen.push_back(job ? job->callbackKey + "/" + std::to_string(job->seconds) : "?");
    ++g_gate.running;
    g_gate.cv.notify_all();
  }
  runner->RemoveRecordJob(id);
}

class PoolsTest : public ::testing::Test {
 protected:
  PoolsTest() {
    g_gate.open = false;
    g_gate.running = 0;
    g_gate.seen.clear();
  }
  ~PoolsTest() override {
    g_gate.Open();
    runner_.StopEvalPool();
  }
  ZavRunner runner_;
};

TEST_F(PoolsTest, PostsAreRefusedBeforeStartAndLeaveNoRecord) {
  EXPECT_FALSE(runner_.PostEvalJob("Eval", nullptr, EvalJob, 1, 2, "a", "b"));
  EXPECT_FALSE(runner_.PostIfcDownloadJob(EvalJob, 1, "http://127.0.0.1/"));
  int32_t next = ZavRunner::NextJobId();
  EXPECT_EQ(runner_.GetEvalJob(next - 2), nullptr);
  EXPECT_EQ(runner_.GetIfcDownloadJob(next - 1), nullptr);
  EXPECT_EQ(runner_.AcquireCurlHandle(), nullptr);
}

// Threads of this process, from the kernel's own list.
size_t ThreadCount() {
  size_t n = 0;
  if (platform::UniqueDir tasks{opendir("/proc/self/task")}) {
    while (dirent* e = readdir(tasks.get()))
      if (e->d_name[0] != '.') ++n;
  }
  return n;
}

// The count once it reaches `expected`, or after 5 s the count then. A joined thread can
// still stand in the kernel's list for a moment: it leaves it after it has woken its joiner.
size_t ThreadCountOnceAt(size_t expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  size_t n = ThreadCount();
  while (n != expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    n = ThreadCount();
  }
  return n;
}

// A pool's threads start with its first job: a process that posts none (a renderer, mostly)
// starts none of the pools' threads while its first page waits.
TEST_F(PoolsTest, PoolThreadsStartWithTheFirstJob) {
  const size_t before = ThreadCount();
  runner_.CreateJobPools();
  EXPECT_EQ(ThreadCount(), before);
  g_gate.Open();
  ASSERT_TRUE(runner_.PostEvalJob("Eval", nullptr, EvalJob, 0, 0, "first", ""));
  g_gate.WaitRunning(1);
  EXPECT_EQ(ThreadCount(), before + 2);  // the evaluation pool's two, no other pool's
  runner_.StopEvalPool();
  EXPECT_EQ(ThreadCountOnceAt(before), before);
  // A stopped pool does not start again on a later post.
  EXPECT_FALSE(runner_.PostEvalJob("Eval", nullptr, EvalJob, 0, 0, "after stop", ""));
  EXPECT_EQ(ThreadCount(), before);
}

TEST_F(PoolsTest, FullEvalPoolRefusesAndKeepsItsRecords) {
  runner_.CreateJobPools();
  ASSERT_TRUE(runner_.PostEvalJob("Eval", nullptr, EvalJob, 0, 0, "first", ""));
  ASSERT_TRUE(runner_.PostEvalJob("Eval", nullptr, EvalJob, 0, 0, "second", ""));
  g_gate.WaitRunning(2);
  std::vector<int32_t> waiting;
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(runner_.PostEvalJob("Eval", nullptr, EvalJob, i, 0, "w", "")) << i;
  EXPECT_FALSE(runner_.PostEvalJob("Eval", nullptr, EvalJob, 99, 0, "refused", ""));
  int32_t last = ZavRunner::NextJobId() - 1;  // The refused job's id.
  EXPECT_EQ(runner_.GetEvalJob(last), nullptr);
  int held = 0;
  for (int32_t id = last - 22; id < last; ++id) held += runner_.GetEvalJob(id) != nullptr;
  EXPECT_EQ(held, 22);

  // Stopping drops the twenty that wait; the two running finish.
  std::thread opener([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    g_gate.Open();
  });
  runner_.StopEvalPool();
  opener.join();
  EXPECT_EQ(g_gate.running, 2);
  for (int32_t id = last - 22; id < last; ++id) EXPECT_EQ(runner_.GetEvalJob(id), nullptr);
  std::vector<std::string> expected = {"Eval:first", "Eval:second"};
  std::sort(g_gate.seen.begin(), g_gate.seen.end());
  EXPECT_EQ(g_gate.seen, expected);
  EXPECT_FALSE(runner_.PostEvalJob("Eval", nullptr, EvalJob, 0, 0, "after stop", ""));
}

TEST_F(PoolsTest, IdsRiseByOneAcrossPoolsAndJobsFindTheirRecords) {
  runner_.CreateJobPools();
  g_gate.Open();
  int32_t before = ZavRunner::NextJobId();
  ASSERT_TRUE(runner_.PostRecordJob("Rec", nullptr, RecordJob, "cb1", 3, 1.5));
  ASSERT_TRUE(runner_.PostEvalJob("Eval", nullptr, EvalJob, 0, 0, "e", ""));
  ASSERT_TRUE(runner_.PostRecordJob("Rec", nullptr, RecordJob, "cb2", 3, 2.5));
  EXPECT_EQ(ZavRunner::NextJobId(), before + 4);
  g_gate.WaitRunning(3);
  runner_.StopRecordPool();
  std::sort(g_gate.seen.begin(), g_gate.seen.end());
  EXPECT_EQ(g_gate.seen, (std::vector<std::string>{"Eval:e", "cb1/1.500000", "cb2/2.500000"}));
}

TEST_F(PoolsTest, RecordKeepsItsBrowserForTheReply) {
  runner_.CreateJobPools();
  engine::RefPtr<engine::testing::TestBrowser> browser(new engine::testing::TestBrowser(3));
  ASSERT_TRUE(runner_.PostExamMsgJob("Exam.Notice", browser, ExamMsgJob, 110, "text"));
  for (int i = 0; i < 500 && browser->sent().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  runner_.StopExamMsgPool();
  std::vector<engine::RefPtr<engine::ProcessMessage>> sent = browser->sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->GetName(), "Exam.Notice");
  EXPECT_TRUE(browser->HasOneRef());  // The removed record let go of it.
}

TEST_F(PoolsTest, RecordFieldsAndRemoval) {
  // The job waits at the gate, so its record can be read while it runs.
  runner_.CreateJobPools();
  ASSERT_TRUE(runner_.PostEvalJob("Msg", nullptr, EvalJob, 7, 8, "t1", "t2"));
  g_gate.WaitRunning(1);
  int32_t id = ZavRunner::NextJobId() - 1;
  JobInfo* job = runner_.GetEvalJob(id);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->jobId, id);
  EXPECT_EQ(job->number1, 7);
  EXPECT_EQ(job->number2, 8);
  EXPECT_EQ(job->text2, "t2");
  runner_.RemoveEvalJob(id + 100);  // Unknown ids change nothing.
  EXPECT_NE(runner_.GetEvalJob(id), nullptr);
}

void CountingJob(void* arg) {
  ZavRunner* runner = ZavRunner::Get();
  CURL* handle = runner->AcquireUnitDownloadCurl();
  runner->ReleaseUnitDownloadCurl(handle);
  runner->RemoveUnitDownloadJob(JobIdFromArg(arg));
}

// Other threads keep posting and taking handles while the pools stop, as the IO thread and
// the jobs of other pools may: every post is either taken or refused without a record, and
// nothing touches a pool that the stop has freed. (ThreadSanitizer watches this one.)
TEST_F(PoolsTest, PostsAndHandlesDuringTheStopAreTakenOrRefusedCleanly) {
  runner_.CreateJobPools();
  std::atomic<bool> stopped{false};
  std::atomic<int> refused_after_stop{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&] {
      for (int i = 0; i < 20000 && refused_after_stop < 50; ++i) {
        bool after = stopped.load();
        bool taken = runner_.PostUnitDownloadJob("Unit", nullptr, CountingJob, 0, 0, "", "");
        CURL* handle = runner_.AcquireCurlHandle();
        runner_.ReleaseCurlHandle(handle);
        if (after) {
          EXPECT_FALSE(taken);
          ++refused_after_stop;
        }
      }
    });
  }
  std::this_thread::yield();
  runner_.StopUnitDownloadPool();
  runner_.FreeGeneralCurlPool();
  stopped = true;
  for (std::thread& t : posters) t.join();
  EXPECT_EQ(runner_.AcquireUnitDownloadCurl(), nullptr);
  int32_t last = ZavRunner::NextJobId();
  for (int32_t id = std::max(1, last - 2000); id < last; ++id)
    EXPECT_EQ(runner_.GetUnitDownloadJob(id), nullptr) << id;
}

TEST_F(PoolsTest, HandlePoolsHandOutUpToTheirLimits) {
  runner_.CreateJobPools();
  struct Case {
    const char* pool;
    CURL* (ZavRunner::*acquire)();
    bool (ZavRunner::*release)(CURL*);
    int limit;
  } cases[] = {
      {"general", &ZavRunner::AcquireCurlHandle, &ZavRunner::ReleaseCurlHandle, 4},
      {"wav upload", &ZavRunner::AcquireWavUploadCurl, &ZavRunner::ReleaseWavUploadCurl, 2},
      {"unit download", &ZavRunner::AcquireUnitDownloadCurl, &ZavRunner::ReleaseUnitDownloadCurl,
       20},
      {"interface cache", &ZavRunner::AcquireIfcDownloadCurl, &ZavRunner::ReleaseIfcDownloadCurl,
       20},
  };
  std::vector<CURL*> foreign;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pool);
    std::vector<CURL*> held;
    for (int i = 0; i < c.limit; ++i) {
      CURL* h = (runner_.*c.acquire)();
      ASSERT_NE(h, nullptr) << i;
      held.push_back(h);
    }
    EXPECT_EQ((runner_.*c.acquire)(), nullptr);
    for (CURL* other : foreign) EXPECT_FALSE((runner_.*c.release)(other));
    EXPECT_TRUE((runner_.*c.release)(held[0]));
    EXPECT_EQ((runner_.*c.acquire)(), held[0]);
    for (CURL* h : held) EXPECT_TRUE((runner_.*c.release)(h));
    foreign.push_back(held[0]);
  }
  runner_.StopWavUploadPool();
  EXPECT_EQ(runner_.AcquireWavUploadCurl(), nullptr);
  runner_.FreeGeneralCurlPool();
  EXPECT_EQ(runner_.AcquireCurlHandle(), nullptr);
}

}  // namespace
}  // namespace zavenko

namespace zavenko {
namespace {

std::atomic<ZavRunner*> g_dying{nullptr};
std::atomic<bool> g_removed{false};
std::atomic<bool> g_started{false};

void NoJob(void*) {}

// Runs until its pool refuses posts, which happens only once the owner is being destroyed,
// and then removes its record, as a real job does at its end.
void JobOutlivingItsOwner(void* arg) {
  ZavRunner* runner = g_dying.load();
  g_started = true;
  while (runner->PostUnitDownloadJob("Unit", nullptr, NoJob, 0, 0, "", ""))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  runner->RemoveUnitDownloadJob(JobIdFromArg(arg));
  g_removed = true;
}

TEST(PoolsShutdown, JobEndingWhileItsOwnerIsDestroyedStillReachesItsPool) {
  auto runner = std::make_unique<ZavRunner>();
  g_dying = runner.get();
  runner->CreateJobPools();
  ASSERT_TRUE(runner->PostUnitDownloadJob("Unit", nullptr, JobOutlivingItsOwner, 0, 0, "", ""));
  while (!g_started) std::this_thread::yield();
  runner.reset();  // no Shutdown: the destructor stops the pools itself
  EXPECT_TRUE(g_removed);
}

}  // namespace
}  // namespace zavenko
