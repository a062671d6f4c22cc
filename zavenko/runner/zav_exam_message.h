// Messages to the exam-lockdown window: the exam-message pool's job and the evaluation
// report text. The pool has two workers; each message waits for the window at most the
// message time-out, so a receiver that never answers cannot hold the pool for ever.
#pragma once

#include <cstdint>
#include <string>

namespace zavenko {

// The pool's job: sends the job record's message (record form of notice 2024), then drops
// the record. Nothing is sent when the exam window is not there.
void do_exammsg(void* job_id_arg);

// The time-out of one message, 5000 ms unless changed (tests shorten it).
void SetExamMessageTimeoutMs(int ms);
int GetExamMessageTimeoutMs();

// The evaluation report (message 110): a JSON object with the members in a fixed order,
// ": " after each name and ", " between members; every text a JSON string.
std::string BuildEvalReport(int32_t user_id, const std::string& unit_type,
                            const std::string& unit_id, const std::string& sen_id,
                            const std::string& wav_file_name, const std::string& dat_file_name,
                            double score, int32_t eval_type, int32_t spend_time,
                            bool app_evaluation_debug);

}  // namespace zavenko
