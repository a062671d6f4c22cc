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

// One row object of the grid: members in the order they are added. Keys are plain ASCII
// names that need no escape; numbers and empty texts need none either, so only the texts of
// the tasks and units go through the escaping writer.
class Row {
 public:
  Row(std::string* out, bool first_row) : out_(out) {
    out_->append(first_row ? "{" : ",{", first_row ? 1 : 2);
  }
  ~Row() { out_->push_back('}'); }
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;

  template <size_t N>
  void Text(const char (&key)[N], const std::string& text) {
    Key(key);
    page_kit::AppendScriptJsonString(text, out_);
  }
  template <size_t N>
  void Empty(const char (&key)[N]) {
    Key(key);
    out_->append("\"\"", 2);
  }
  // A number as a text, "12".
  template <size_t N>
  void NumberText(const char (&key)[N], unsigned long long value) {
    Key(key);
    char digits[24];
    digits[0] = '"';
    char* end = std::to_chars(digits + 1, digits + sizeof digits - 1, value).ptr;
    *end++ = '"';
    out_->append(digits, end);
  }
  template <size_t N>
  void Number(const char (&key)[N], long long value) {
    Key(key);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value);
    out_->append(digits, end.ptr);
  }
  template <size_t N>
  void Null(const char (&key)[N]) {
    Key(key);
    out_->append("null", 4);
  }

 private:
  template <size_t N>
  void Key(const char (&key)[N]) {
    char text[N + 3];
    size_t n = 0;
    if (!first_) text[n++] = ',';
    first_ = false;
    text[n++] = '"';
    for (size_t i = 0; i + 1 < N; ++i) text[n++] = key[i];
    text[n++] = '"';
    text[n++] = ':';
    out_->append(text, n);
  }

  std::string* out_;
  bool first_ = true;
};

}  // namespace

std::string GridJson(const std::vector<HomeworkTask>& tasks, GridKind kind,
                     const std::map<int32_t, std::string>& remarks) {
  const bool history = kind == GridKind::kHistory;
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
      row.NumberText("id", task_position + 1);
      row.Number("taskId", task.taskId);
      row.Number("indent", 0);
      row.Null("parent");
      row.NumberText("rowNo", ++task_rows);
      row.Text("ftime", FormatTimestampMinutes(task.ftime));
      row.Text("etime", FormatTimestampMinutes(task.etime));
      row.Empty("content");
      row.Empty("unitName");
      if (history) {
        auto found = remarks.find(task.taskId);
        std::string remark = found == remarks.end() ? "" : found->second;
        EscapeHtml(remark);
        row.Empty("unitScore");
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
      cell.NumberText("id", position);
      cell.Number("taskId", task.taskId);
      cell.Number("indent", 1);
      cell.Number("parent", static_cast<long long>(task_position));
      cell.Empty("rowNo");
      cell.Empty("ftime");
      cell.Empty("etime");
      cell.Text("content", unit.content);
      cell.Text("unitName", unit.unitName);
      if (history) {
        cell.Text("unitScore", unit.scoreText);
        cell.Empty("taskScore");
        cell.Empty("taskRemark");
      } else {
        cell.Empty("detail");
      }
    }
  }
  out.push_back(']');
  return out;
}

}  // namespace homework
}  // namespace zavenko
