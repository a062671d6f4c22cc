// The homework tree grid (homework_grid.h). Row ids are texts counted from 1; a unit row's
// "parent" is its task row's position counted from 0, as the grid script expects. The rows
// are written as they are walked, escaped as page_kit::JsonForScript escapes a document: a
// history of hundreds of tasks makes thousands of rows.
#include "zavenko/pages/homework/homework_grid.h"

#include <charconv>

#include "zavenko/pages/page_kit.h"
#include "zavenko/util/escape.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace homework {

namespace {

// One row object of the grid: members in the order they are added.
class Row {
 public:
  Row(std::string* out, bool first_row) : out_(out) {
    if (!first_row) out_->push_back(',');
    out_->push_back('{');
  }
  ~Row() { out_->push_back('}'); }
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;

  void Text(const char* key, const std::string& text) {
    Key(key);
    page_kit::AppendScriptJsonString(text, out_);
  }
  void Number(const char* key, long long value) {
    Key(key);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value);
    out_->append(digits, end.ptr);
  }
  void Null(const char* key) {
    Key(key);
    out_->append("null");
  }

 private:
  // Keys are plain ASCII names: nothing in them needs an escape.
  void Key(const char* key) {
    if (!first_) out_->push_back(',');
    first_ = false;
    out_->push_back('"');
    out_->append(key);
    out_->append("\":");
  }

  std::string* out_;
  bool first_ = true;
};

}  // namespace

std::string GridJson(const std::vector<HomeworkTask>& tasks, GridKind kind,
                     const std::map<int32_t, std::string>& remarks) {
  const bool history = kind == GridKind::kHistory;
  const std::string empty;
  std::string out;
  size_t rows = 0;
  for (const HomeworkTask& task : tasks) rows += 1 + task.units.size();
  out.reserve(64 + rows * 256);
  out.push_back('[');
  size_t position = 0;  // rows written so far
  int task_rows = 0;
  for (const HomeworkTask& task : tasks) {
    const size_t task_position = position;
    // A past task whose results could not be read shows without its units and score.
    const bool with_units = !history || task.scored;
    {
      Row row(&out, position == 0);
      ++position;
      row.Text("id", std::to_string(task_position + 1));
      row.Number("taskId", task.taskId);
      row.Number("indent", 0);
      row.Null("parent");
      row.Text("rowNo", std::to_string(++task_rows));
      row.Text("ftime", FormatTimestampMinutes(task.ftime));
      row.Text("etime", FormatTimestampMinutes(task.etime));
      row.Text("content", empty);
      row.Text("unitName", empty);
      if (history) {
        auto found = remarks.find(task.taskId);
        std::string remark = found == remarks.end() ? "" : found->second;
        EscapeHtml(remark);
        row.Text("unitScore", empty);
        row.Text("taskRemark", remark);
        if (with_units) row.Text("taskScore", task.submitted ? task.scoreText : "补做");
      } else {
        row.Text("detail", "详情");
      }
    }
    if (!with_units) continue;
    for (const HomeworkUnit& unit : task.units) {
      Row cell(&out, false);
      ++position;
      cell.Text("id", std::to_string(position));
      cell.Number("taskId", task.taskId);
      cell.Number("indent", 1);
      cell.Number("parent", static_cast<long long>(task_position));
      cell.Text("rowNo", empty);
      cell.Text("ftime", empty);
      cell.Text("etime", empty);
      cell.Text("content", unit.content);
      cell.Text("unitName", unit.unitName);
      if (history) {
        cell.Text("unitScore", unit.scoreText);
        cell.Text("taskScore", empty);
        cell.Text("taskRemark", empty);
      } else {
        cell.Text("detail", empty);
      }
    }
  }
  out.push_back(']');
  return out;
}

}  // namespace homework
}  // namespace zavenko
