// Exam-window messages: queued on the exam-message pool, sent by its workers with a time-out.
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "zavenko/runner/zav_exam_message.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/exam_window_notice.h"

namespace zavenko {
namespace {

std::atomic<int> g_timeout_ms{kExamNoticeTimeoutMs};

}  // namespace

void SetExamMessageTimeoutMs(int ms) { g_timeout_ms = ms > 0 ? ms : kExamNoticeTimeoutMs; }
int GetExamMessageTimeoutMs() { return g_timeout_ms; }

void ZavRunner::SendExamMessage(int32_t msg_id, const std::string& text) {
  PostExamMsgJob("", BrowserRef(), do_exammsg, msg_id, text);
}

void do_exammsg(void* job_id_arg) {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return;
  const int32_t job_id = JobIdFromArg(job_id_arg);
  ExamMsgJobInfo* job = runner->GetExamMsgJob(job_id);
  if (!job) return;
  try {
    // The send finds the window itself and answers at once when it is not there.
    SendExamNotice(kExamNoticeMessage, BuildExamMessageRecord(job->messageId, job->text),
                   GetExamMessageTimeoutMs());
  } catch (...) {
    std::fprintf(stderr, "do_exammsg exp %d\n", errno);
  }
  runner->RemoveExamMsgJob(job_id);
}

}  // namespace zavenko
