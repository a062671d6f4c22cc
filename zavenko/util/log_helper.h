// The process-wide diagnostic log. A call formats one line and queues it; a writer thread of
// the log appends queued lines to "zavclient.exe.log" in the program folder, one batch per
// write, so callers never wait for the file and several processes can share it. Logging is
// on only when "log_config.ini" beside the program says enable=1; otherwise messages go to
// standard error alone.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zavenko/util/critical_section_lock.h"

namespace zavenko {

class CLogHelper {
 public:
  // Where messages go besides the file (standard error unless a test hands in its own).
  using DebugOutput = std::function<void(const std::string&)>;

  // Reads the configuration of the program folder and logs there.
  CLogHelper();
  // Reads `folder` + "log_config.ini" and logs to `folder` + "zavclient.exe.log".
  explicit CLogHelper(const std::string& folder, DebugOutput debug_output = nullptr);
  // Stops the writer thread and waits for it; lines still queued are written first.
  ~CLogHelper();
  CLogHelper(const CLogHelper&) = delete;
  CLogHelper& operator=(const CLogHelper&) = delete;

  // Queues one line: time stamp, file, function, line number, ": ", message. Empty `file`
  // or `function` texts are left out with their blank. A null or empty message does nothing.
  void WriteLog(const char* file, const char* function, long line, const char* message);

  // Local time as "YYYY-MM-DD hh:mm:ss <milliseconds>  " (milliseconds not padded).
  static std::string GetTimeStamp();

  // The writer thread's routine.
  static void ThreadFunc(CLogHelper* instance);

  bool enabled() const { return enabled_ != 0; }
  const std::string& log_path() const { return log_path_; }

 private:
  void Emit(const std::string& text) const;
  // Appends `batch` to the log file in one write.
  void WriteBatch(const std::vector<std::string>& batch);

  std::string log_path_;
  DebugOutput debug_output_;
  int enabled_ = 0;  // Read once at construction.

  CriticalSectionLock lock_;  // Guards queue_.
  std::vector<std::string> queue_;

  // Auto-reset event: set after each queued line and at shutdown.
  std::mutex event_mutex_;
  std::condition_variable event_cv_;
  bool event_set_ = false;  // Guarded by event_mutex_.
  bool running_ = true;     // Guarded by event_mutex_.

  std::thread thread_;  // Last member: starts after everything it uses is built.
};

// Formats the message printf-style (at most 10239 bytes, cut on a character boundary) and
// hands it to `logger->WriteLog`.
void LogFormat(CLogHelper* logger, const char* file, const char* function, long line,
               const char* format, ...) __attribute__((format(printf, 5, 6)));

// The one log of this process.
extern CLogHelper g_LogHelper;

}  // namespace zavenko

#define ZAV_LOG(fmt, ...) \
  ::zavenko::LogFormat(&::zavenko::g_LogHelper, __FILE__, __func__, __LINE__, fmt, ##__VA_ARGS__)
