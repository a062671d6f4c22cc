// Inside of the singleton's job pools; included by its own sources only.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>

#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/http_handle_pool.h"
#include "zavenko/util/thread_pool.h"

namespace zavenko {

// One worker pool with its job map and, for the transfer pools, its handle pool. The map
// owns the records; the pool pointers are written only at start-up and at the stop.
template <typename Record>
struct ZavRunner::JobPool {
  thread_pool* workers = nullptr;
  curl_pool* curls = nullptr;
  CriticalSectionLock lock;  // Guards jobs and holds.
  std::map<int32_t, std::unique_ptr<Record>> jobs;
  int holds = 0;                     // While above 0, Post refuses new jobs.
  std::condition_variable_any idle;  // Signalled whenever a record leaves jobs.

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

struct ZavRunner::Pools {
  // An owner that skipped the shutdown must not leave workers running on freed records.
  ~Pools();

  curl_pool* general = nullptr;
  JobPool<UploadJobInfo> wav_upload;
  JobPool<JobInfo> unit_download;
  JobPool<JobInfo> eval;
  JobPool<RecordJobInfo> record;
  JobPool<ExamMsgJobInfo> exam_msg;
  JobPool<IfcJobInfo> ifc_download;
};

}  // namespace zavenko
