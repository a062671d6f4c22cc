// The evaluation report that tells the exam-lockdown window what was scored. The member
// order and spacing are what the receiving program reads; every text goes through a JSON
// writer, so a quote or backslash in a path cannot break the object.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <locale>
#include <sstream>

#include "zavenko/runner/zav_exam_message.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

constexpr int32_t kEvalReportMessage = 110;

// Returns the text with its surrounding quotes, so callers add none, and an empty text becomes "".
// The length is passed explicitly, so a zero byte inside the text is escaped rather than ending
// it. Bytes outside ASCII pass through unchanged: the report has whatever encoding the caller's
// texts have.
std::string JsonText(const std::string& text) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
  return std::string(buffer.GetString(), buffer.GetSize());
}

// The stream's default form: 6 significant digits, no trailing zeros ("85.5", "100").
std::string ScoreText(double score) {
  std::ostringstream out;
  // A new stream takes the process's global locale. One with a decimal comma would turn 85.5 into
  // 85,5, and the comma would split the JSON member.
  out.imbue(std::locale::classic());
  out << score;
  return out.str();
}

}  // namespace

std::string BuildEvalReport(int32_t user_id, const std::string& unit_type,
                            const std::string& unit_id, const std::string& sen_id,
                            const std::string& wav_file_name, const std::string& dat_file_name,
                            double score, int32_t eval_type, int32_t spend_time,
                            bool app_evaluation_debug) {
  // Numbers go in bare, while the unit type and unit id are texts and come out quoted even when
  // they hold digits: user 7 with unit 12 gives "userId": 7 and "unitId": "12".
  std::string report = "{\"userId\": " + std::to_string(user_id);
  report += ", \"unitType\": " + JsonText(unit_type);
  report += ", \"unitId\": " + JsonText(unit_id);
  report += ", \"senId\": " + JsonText(sen_id);
  report += ", \"wavFileName\": " + JsonText(wav_file_name);
  report += ", \"datFileName\": " + JsonText(dat_file_name);
  report += ", \"score\": " + ScoreText(score);
  report += ", \"evalType\": " + std::to_string(eval_type);
  report += ", \"spendTime\": " + std::to_string(spend_time);
  report += ", \"appEvaluationDebug\": ";
  report += app_evaluation_debug ? "true" : "false";
  report += "}";
  return report;
}

bool ZavRunner::SendEvalResultToExamWindow(int32_t unit_type, int32_t unit_id,
                                           const std::string& sen_id,
                                           const std::string& wav_file_name,
                                           const std::string& dat_file_name, double score,
                                           int32_t eval_type, int32_t spend_time) {
  // Turns both numbers into decimal text, so unit 12 gives the same report here as "12" does
  // through the Ex form.
  return SendEvalResultToExamWindowEx(std::to_string(unit_type), std::to_string(unit_id), sen_id,
                                      wav_file_name, dat_file_name, score, eval_type, spend_time);
}

bool ZavRunner::SendEvalResultToExamWindowEx(const std::string& unit_type,
                                             const std::string& unit_id, const std::string& sen_id,
                                             const std::string& wav_file_name,
                                             const std::string& dat_file_name, double score,
                                             int32_t eval_type, int32_t spend_time) {
  // The user id and the debug flag are read at the moment of the call, not when the score was
  // made. The result true says only that the report was handed over: how the sending went is not
  // looked at here.
  SendExamMessage(
      kEvalReportMessage,
      BuildEvalReport(GetCurUserId(), unit_type, unit_id, sen_id, wav_file_name, dat_file_name,
                      score, eval_type, spend_time, IsAppEvaluationDebug()));
  return true;
}

}  // namespace zavenko
