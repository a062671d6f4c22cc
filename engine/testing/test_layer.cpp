/*
 * Keeps posted closures in a queue per ThreadId and runs them on the caller's own thread, so a
 * thread here is just the value CurrentlyOn compares. The browser and frame doubles record loads,
 * messages and folder choosers. A chooser's answer goes through the installed backend, so its
 * callback waits until UI tasks are run. Each object guards its own state with its own mutex.
 */
#include "engine/testing/test_layer.h"

namespace zavenko {
namespace engine {
namespace testing {

// Backends nest: destroy them in reverse order of creation, since each destructor puts back the
// pointer seen here.
TestTaskBackend::TestTaskBackend() { previous_ = SetTaskBackend(this); }
TestTaskBackend::~TestTaskBackend() { SetTaskBackend(previous_); }

bool TestTaskBackend::PostTask(ThreadId thread, Closure task, int64_t delay_ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  queues_[thread].push_back(std::move(task));
  // Running a task removes nothing from this list, so DelaysPosted still reports the delays of
  // tasks that have already run.
  delays_[thread].push_back(delay_ms);
  return true;
}

bool TestTaskBackend::CurrentlyOn(ThreadId thread) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_ == thread;
}

void TestTaskBackend::SetCurrentThread(ThreadId thread) {
  std::lock_guard<std::mutex> lock(mutex_);
  current_ = thread;
}

int TestTaskBackend::RunPending(ThreadId thread) {
  int ran = 0;
  for (;;) {
    Closure task;
    ThreadId outer;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto& q = queues_[thread];
      if (q.empty()) return ran;
      task = std::move(q.front());
      q.pop_front();
      // Saved for each task, so that a task which itself calls RunPending for another thread gets
      // its own thread back afterwards.
      outer = current_;
      current_ = thread;
    }
    // Runs unlocked: the task may call PostTask or CurrentlyOn, which lock this same non-recursive
    // mutex.
    task();
    ++ran;
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = outer;
  }
}

// Repeats whole passes until one runs nothing, because a later queue may post to an earlier one. A
// UI task posting to IO, whose task posts back to UI, gives passes of 2, 1 and 0 and the answer 3.
// A task that always reposts itself keeps this from returning.
int TestTaskBackend::RunUntilIdle() {
  int total = 0;
  for (;;) {
    int ran = 0;
    for (ThreadId t : {ThreadId::UI, ThreadId::IO, ThreadId::FILE, ThreadId::RENDERER})
      ran += RunPending(t);
    if (ran == 0) return total;
    total += ran;
  }
}

size_t TestTaskBackend::PendingCount(ThreadId thread) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = queues_.find(thread);
  return it == queues_.end() ? 0 : it->second.size();
}

std::vector<int64_t> TestTaskBackend::DelaysPosted(ThreadId thread) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = delays_.find(thread);
  return it == delays_.end() ? std::vector<int64_t>() : it->second;
}

std::string TestFrame::GetURL() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return url_;
}
RefPtr<Browser> TestFrame::GetBrowser() const { return RefPtr<Browser>(browser_); }
void TestFrame::LoadURL(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  url_ = url;
  loads_.push_back(url);
}
// The html is dropped; GetURL then answers the plain url, without the prefix kept in loads_.
void TestFrame::LoadString(const std::string&, const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  url_ = url;
  loads_.push_back("string:" + url);
}
std::vector<std::string> TestFrame::loads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return loads_;
}

TestBrowser::TestBrowser(int id, const std::string& main_url) : id_(id) {
  main_ = RefPtr<TestFrame>(new TestFrame(this, 1, "", main_url, true));
  frames_[1] = main_;
}
TestBrowser::~TestBrowser() {
  // A RefPtr held elsewhere can keep a frame past its browser; clearing the raw back pointer makes
  // IsValid answer false.
  for (auto& f : frames_) f.second->Detach();
}
RefPtr<Frame> TestBrowser::GetFrame(int64_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = frames_.find(id);
  return it == frames_.end() ? nullptr : RefPtr<Frame>(it->second.get());
}
std::vector<int64_t> TestBrowser::GetFrameIdentifiers() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<int64_t> ids;
  for (auto& f : frames_) ids.push_back(f.first);
  return ids;
}
bool TestBrowser::SendProcessMessage(RefPtr<ProcessMessage> message) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_ || !message) return false;
  sent_.push_back(message->Copy());
  return true;
}
void TestBrowser::CloseBrowser() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
}
bool TestBrowser::IsClosed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}
void TestBrowser::ChooseFolder(const std::string& title,
                               std::function<void(const std::string& path)> done) {
  std::string answer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    chooser_titles_.push_back(title);
    chooser_on_ui_.push_back(engine::CurrentlyOn(ThreadId::UI));
    // Read at the time of the call: a later SetFolderChoice changes later choosers, not this
    // answer.
    answer = folder_choice_;
  }
  if (done) engine::PostTask(ThreadId::UI, [done, answer] { done(answer); });
}
void TestBrowser::SetFolderChoice(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  folder_choice_ = path;
}
std::vector<std::string> TestBrowser::folder_chooser_titles() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return chooser_titles_;
}
std::vector<bool> TestBrowser::folder_chooser_on_ui() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return chooser_on_ui_;
}
RefPtr<TestFrame> TestBrowser::AddFrame(int64_t id, const std::string& name,
                                        const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  RefPtr<TestFrame> f(new TestFrame(this, id, name, url, false));
  frames_[id] = f;
  return f;
}
std::vector<RefPtr<ProcessMessage>> TestBrowser::sent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sent_;
}
void TestBrowser::ClearSent() {
  std::lock_guard<std::mutex> lock(mutex_);
  sent_.clear();
}

}  // namespace testing
}  // namespace engine
}  // namespace zavenko
