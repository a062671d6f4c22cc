// An in-process double of the embedding layer for tests of the code above it: posted tasks
// wait in per-thread queues until the test runs them, and browsers record the messages sent
// to them. No engine, no display.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/browser.h"
#include "engine/thread.h"

namespace zavenko {
namespace engine {
namespace testing {

// Installs itself as the task backend for its lifetime.
class TestTaskBackend : public TaskBackend {
 public:
  TestTaskBackend();
  ~TestTaskBackend() override;

  bool PostTask(ThreadId thread, Closure task, int64_t delay_ms) override;
  bool CurrentlyOn(ThreadId thread) const override;

  // The thread the test pretends to run on outside task runs (UI by default).
  void SetCurrentThread(ThreadId thread);
  // Runs the tasks of `thread` (delayed ones too, in posting order) until none is left,
  // including tasks they post; answers how many ran.
  int RunPending(ThreadId thread);
  // Runs every thread's tasks until all queues are empty.
  int RunUntilIdle();
  size_t PendingCount(ThreadId thread) const;
  // Delays asked for, in posting order, for tests of timing decisions.
  std::vector<int64_t> DelaysPosted(ThreadId thread) const;

 private:
  mutable std::mutex mutex_;  // guards the queues, delays and current thread
  std::map<ThreadId, std::deque<Closure>> queues_;
  std::map<ThreadId, std::vector<int64_t>> delays_;
  ThreadId current_ = ThreadId::UI;
  TaskBackend* previous_;
};

class TestBrowser;

class TestFrame : public Frame {
 public:
  TestFrame(TestBrowser* browser, int64_t id, std::string name, std::string url, bool is_main)
      : browser_(browser),
        id_(id),
        name_(std::move(name)),
        url_(std::move(url)),
        is_main_(is_main) {}
  int64_t GetIdentifier() const override { return id_; }
  std::string GetName() const override { return name_; }
  std::string GetURL() const override;
  bool IsMain() const override { return is_main_; }
  bool IsValid() const override { return browser_ != nullptr; }
  RefPtr<Browser> GetBrowser() const override;
  void LoadURL(const std::string& url) override;
  void LoadString(const std::string& html, const std::string& url) override;
  // What was loaded, in order: the URL, or "string:" and the URL for LoadString.
  std::vector<std::string> loads() const;
  void Detach() { browser_ = nullptr; }

 private:
  TestBrowser* browser_;  // the browser owns its frames
  const int64_t id_;
  const std::string name_;
  mutable std::mutex mutex_;  // guards url_ and loads_
  std::string url_;
  std::vector<std::string> loads_;
  const bool is_main_;
};

class TestBrowser : public Browser {
 public:
  explicit TestBrowser(int id,
                       const std::string& main_url = "http://webapps/rorivivozu/index.html");
  ~TestBrowser() override;
  int GetIdentifier() const override { return id_; }
  RefPtr<Frame> GetMainFrame() override { return main_; }
  RefPtr<Frame> GetFrame(int64_t id) override;
  std::vector<int64_t> GetFrameIdentifiers() override;
  bool SendProcessMessage(RefPtr<ProcessMessage> message) override;
  void CloseBrowser() override;
  bool IsClosed() const override;
  // Answers as the user set up with SetFolderChoice, from a task posted to UI (the real
  // chooser answers later, on UI, too).
  void ChooseFolder(const std::string& title,
                    std::function<void(const std::string& path)> done) override;

  // What the next folder choosers answer: a folder's path, or "" for a cancel (the default).
  void SetFolderChoice(const std::string& path);
  // The titles of the choosers shown so far, and whether each was asked for on UI.
  std::vector<std::string> folder_chooser_titles() const;
  std::vector<bool> folder_chooser_on_ui() const;

  RefPtr<TestFrame> AddFrame(int64_t id, const std::string& name, const std::string& url);
  // Copies of the messages sent so far, in order.
  std::vector<RefPtr<ProcessMessage>> sent() const;
  void ClearSent();

 private:
  const int id_;
  RefPtr<TestFrame> main_;
  mutable std::mutex mutex_;  // guards everything below
  std::map<int64_t, RefPtr<TestFrame>> frames_;
  std::vector<RefPtr<ProcessMessage>> sent_;
  bool closed_ = false;
  std::string folder_choice_;
  std::vector<std::string> chooser_titles_;
  std::vector<bool> chooser_on_ui_;
};

}  // namespace testing
}  // namespace engine
}  // namespace zavenko
