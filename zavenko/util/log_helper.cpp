#include "zavenko/util/log_helper.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <chrono>

#include "platform/unique_fd.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/ini_file.h"

namespace zavenko {

CLogHelper g_LogHelper;

namespace {

constexpr char kConfigFile[] = "log_config.ini";
constexpr char kLogFile[] = "zavclient.exe.log";
constexpr size_t kMessageBuffer = 10240;

void write_to_stderr(const std::string& text) {
  fwrite(text.data(), 1, text.size(), stderr);
  // Messages carry no line end of their own; on a terminal each gets its line.
  if (!text.empty() && text.back() != '\n') fputc('\n', stderr);
  fflush(stderr);
}

// Length of `text` without a UTF-8 sequence left incomplete by a cut at its end.
size_t utf8_complete_length(const char* text, size_t len) {
  size_t lead = len;
  int continuation = 0;
  while (lead > 0 && continuation < 4 &&
         (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) {
    --lead;
    ++continuation;
  }
  if (lead == 0) return len;
  unsigned char c = static_cast<unsigned char>(text[lead - 1]);
  size_t need = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
  if (need > 1 && static_cast<size_t>(continuation) + 1 < need) return lead - 1;
  return len;
}

}  // namespace

CLogHelper::CLogHelper() : CLogHelper(GetProgramFolder()) {}

CLogHelper::CLogHelper(const std::string& folder, DebugOutput debug_output)
    : debug_output_(std::move(debug_output)) {
  // Without a known folder there is nowhere sensible to write; stay with standard error.
  if (!folder.empty()) {
    log_path_ = JoinPath(folder, kLogFile);
    enabled_ = ReadIniInt(JoinPath(folder, kConfigFile), "zavenko", "enable", 0);
  }
  thread_ = std::thread(&CLogHelper::ThreadFunc, this);
}

CLogHelper::~CLogHelper() {
  {
    std::lock_guard<std::mutex> guard(event_mutex_);
    running_ = false;
    event_set_ = true;
  }
  event_cv_.notify_one();
  // The thread reads the queue and the lock; both must outlive it.
  if (thread_.joinable()) thread_.join();
}

void CLogHelper::Emit(const std::string& text) const {
  if (debug_output_) {
    debug_output_(text);
  } else {
    write_to_stderr(text);
  }
}

std::string CLogHelper::GetTimeStamp() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  char text[64];
  snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d %d  ", local.tm_year + 1900,
           local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
           static_cast<int>(now.tv_nsec / 1000000));
  return text;
}

void CLogHelper::WriteLog(const char* file, const char* function, long line, const char* message) {
  if (!message || !*message) return;
  if (!enabled_) {
    Emit(message);
    return;
  }
  char number[32];
  snprintf(number, sizeof number, "%ld", line);
  std::string text = GetTimeStamp();
  text += ' ';
  if (file && *file) {
    text += file;
    text += ' ';
  }
  if (function && *function) {
    text += function;
    text += ' ';
  }
  text += number;
  text += ": ";
  text += message;
  {
    ScopedLock guard(&lock_);
    queue_.push_back(std::move(text));
  }
  {
    std::lock_guard<std::mutex> guard(event_mutex_);
    event_set_ = true;
  }
  event_cv_.notify_one();
}

void CLogHelper::WriteBatch(const std::vector<std::string>& batch) {
  std::string bytes;
  for (const std::string& line : batch) {
    Emit(line + "\r\n");
    bytes += line;
    bytes += "\r\n";
  }
  // O_APPEND puts each write at the end of the file at that moment, so batches of the
  // processes that share this file interleave whole instead of overwriting each other.
  platform::UniqueFd fd(open(log_path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (!fd.valid()) return;  // The batch is lost, as it would be with the file locked elsewhere.
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Emit("CLogHelper ThreadFunc Failed : " + std::to_string(errno) + "\r\n");
      break;
    }
    done += static_cast<size_t>(n);
  }
}

void CLogHelper::ThreadFunc(CLogHelper* instance) {
  if (!instance) return;
  try {
    for (;;) {
      bool stopping;
      {
        std::unique_lock<std::mutex> guard(instance->event_mutex_);
        instance->event_cv_.wait_for(guard, std::chrono::milliseconds(1000), [instance] {
          return instance->event_set_ || !instance->running_;
        });
        instance->event_set_ = false;
        stopping = !instance->running_;
      }
      std::vector<std::string> batch;
      {
        ScopedLock guard(&instance->lock_);
        batch.swap(instance->queue_);
      }
      if (!batch.empty()) {
        if (instance->enabled_) {
          instance->WriteBatch(batch);
        } else {
          for (const std::string& line : batch) instance->Emit(line);
        }
      }
      // The last pass above wrote what was queued before shutdown, so nothing is lost.
      if (stopping) break;
    }
  } catch (...) {
    // A failing debug output or allocation ends the writer quietly; callers keep running.
  }
}

void LogFormat(CLogHelper* logger, const char* file, const char* function, long line,
               const char* format, ...) {
  if (!logger || !format) return;
  char buffer[kMessageBuffer];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return;
  if (static_cast<size_t>(n) >= sizeof buffer) {
    size_t keep = utf8_complete_length(buffer, sizeof buffer - 1);
    buffer[keep] = '\0';
  }
  logger->WriteLog(file, function, line, buffer);
}

}  // namespace zavenko
