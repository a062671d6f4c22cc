// Inside of the singleton's job pools; included by its own sources only.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/http_handle_pool.h"
#include "zavenko/util/thread_pool.h"

namespace zavenko {

// One worker pool with its job map and, for the transfer pools, its handle pool. The map
// owns the records. Any thread may post or take a handle while another stops the pool, so
// the pool pointers are read and written under `state`, held for the whole use; the stop
// takes them out under it and frees them outside it, so a post that comes later is refused
// instead of reaching a freed pool.
template <typename Record>
struct ZavRunner::JobPool {
  std::mutex state;                // Guards workers, curls and their sizes.
  thread_pool* workers = nullptr;  // Guarded by state; started by the first post.
  // The workers' size once created and until stopped; 0 otherwise. Guarded by state.
  int worker_threads = 0;
  int worker_queue = 0;
  curl_pool* curls = nullptr;  // Guarded by state; made by the first Acquire.
  int curl_handles = 0;        // Its size once created and until stopped. Guarded by state.
  CriticalSectionLock lock;    // Guards jobs and holds.
  std::map<int32_t, std::unique_ptr<Record>> jobs;
  int holds = 0;                     // While above 0, Post refuses new jobs.
  std::condition_variable_any idle;  // Signalled whenever a record leaves jobs.

  // Sizes the pool. Its threads start with the first job and its handles with the first
  // Acquire, so that a process that never uses it (a renderer, mostly) starts neither while
  // its page waits.
  void Create(int threads, int queue, int handles);
  // Files the record, then queues the job; a refused job leaves no record behind.
  bool Post(std::unique_ptr<Record> record, JobFunction job);
  Record* Find(int32_t job_id);
  void Remove(int32_t job_id);
  CURL* Acquire();
  bool Release(CURL* handle);
  // Running jobs finish, queued ones are dropped, then the remaining records go.
  void Stop();
  // Refuses new jobs, then waits until every filed job has removed its record; on time-out
  // the hold is dropped again and false answered.
  bool HoldAndDrain(std::chrono::milliseconds timeout);
  void Resume();
};

// The network checks of start-up and hand-over (clock, pings, unit changes), one after
// another on a thread of their own, so that no window waits for a server that is slow or
// silent. Any thread may post; the thread starts with the first task.
class ZavRunner::NetChecks {
 public:
  ~NetChecks() { Stop(); }
  // Queues `task`; nothing once stopped.
  void Post(std::function<void()> task);
  // Returns once every task posted so far has ended.
  void Wait();
  // Drops the queued tasks, lets the running one end (its loops look at stopping() between
  // tries) and joins the thread; later posts are refused.
  void Stop();
  bool stopping() const { return stopping_; }

 private:
  void Run();

  std::mutex mutex_;  // guards queue_, busy_ and thread_
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

struct ZavRunner::Pools {
  // An owner that skipped the shutdown must not leave workers running on freed records.
  ~Pools();

  NetChecks net_checks;
  std::mutex general_state;      // Guards general and general_capacity, held for the whole use.
  curl_pool* general = nullptr;  // Guarded by general_state; made by the first acquire.
  int general_capacity = 0;      // Its size once created and until freed.
  JobPool<UploadJobInfo> wav_upload;
  JobPool<JobInfo> unit_download;
  JobPool<JobInfo> eval;
  JobPool<RecordJobInfo> record;
  JobPool<ExamMsgJobInfo> exam_msg;
  JobPool<IfcJobInfo> ifc_download;
};

}  // namespace zavenko
