// The homework tree grid (homework_grid.h). Row ids are texts counted from 1; a unit row's
// "parent" is its task row's position counted from 0, as the grid script expects. The rows
// are written as they are walked, escaped as page_kit::JsonForScript escapes a document: a
// history of hundreds of tasks makes thousands of rows, so each row's fixed parts are copied
// in whole pieces into room made once, not added member by member.
#include "zavenko/pages/homework/homework_grid.h"

#include <charconv>
#include <cstring>

#include "zavenko/pages/page_kit.h"
#include "zavenko/util/escape.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace homework {

namespace {

// Bytes a JSON text in a script block never holds as they are (page_kit's script escapes):
// controls, the quote, the backslash, "<" and "&", and 0xE2, which may open U+2028 or
// U+2029. A remark also goes through EscapeHtml, which changes line ends, tabs, quotes,
// "&", "<" and ">".
struct ByteClasses {
  bool json[256] = {};
  bool remark[256] = {};
  ByteClasses() {
    for (int c = 0; c < 0x20; ++c) json[c] = true;
    for (unsigned char c : {'"', '\\', '<', '&', '\xE2'}) json[c] = true;
    for (int c = 0; c < 256; ++c) remark[c] = json[c];
    for (unsigned char c : {'\'', '>'}) remark[c] = true;
  }
};
const ByteClasses kClasses;

bool AllPlain(const std::string& text, const bool (&special)[256]) {
  for (unsigned char c : text)
    if (special[c]) return false;
  return true;
}

// The grid's text: room is made before each row for what the row can take, and the row's
// bytes are then copied in without a check for each piece.
class GridText {
 public:
  explicit GridText(size_t expected) { text_.resize(expected); }

  // Room for `n` more bytes.
  void Reserve(size_t n) {
    if (used_ + n <= text_.size()) return;
    text_.resize(std::max(text_.size() * 2, used_ + n));
  }
  template <size_t N>
  void Put(const char (&literal)[N]) {
    std::memcpy(&text_[used_], literal, N - 1);
    used_ += N - 1;
  }
  void Put(const std::string& bytes) {
    std::memcpy(&text_[used_], bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void Put(char c) { text_[used_++] = c; }
  void Number(unsigned long long value) {
    used_ = std::to_chars(&text_[used_], &text_[used_] + 20, value).ptr - text_.data();
  }
  void Number(long long value) {
    used_ = std::to_chars(&text_[used_], &text_[used_] + 21, value).ptr - text_.data();
  }
  // `text` as a JSON string; Reserve(TextRoom(text)) first. `plain`: the text is known to
  // hold none of the bytes a JSON text escapes.
  void Text(const std::string& text, bool plain = false) {
    if (plain || AllPlain(text, kClasses.json)) {
      Put('"');
      Put(text);
      Put('"');
      return;
    }
    std::string escaped;
    page_kit::AppendScriptJsonString(text, &escaped);
    Put(escaped);
  }
  static size_t TextRoom(const std::string& text) { return 2 + 6 * text.size(); }

  std::string Take() {
    text_.resize(used_);
    return std::move(text_);
  }

 private:
  std::string text_;
  size_t used_ = 0;
};

void AppendNumber(long long value, std::string* out) {
  char digits[24];
  out->append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Numbers and the row's fixed members.
constexpr size_t kRowRoom = 320;

// "YYYY-MM-DD hh:mm" of a stored time; tasks given together mostly share their times.
class ShownTimes {
 public:
  const std::string& Of(const std::string& stored) {
    if (!filled_ || stored != stored_) {
      stored_ = stored;
      shown_ = FormatTimestampMinutes(stored);
      plain_ = AllPlain(shown_, kClasses.json);
      filled_ = true;
    }
    return shown_;
  }
  // Whether the last time shown needs no escaping.
  bool Plain() const { return plain_; }

 private:
  bool filled_ = false, plain_ = false;
  std::string stored_, shown_;
};

}  // namespace

std::string GridJson(const std::vector<HomeworkTask>& tasks, GridKind kind,
                     const std::map<int32_t, std::string>& remarks) {
  const bool history = kind == GridKind::kHistory;
  size_t rows = 0;
  for (const HomeworkTask& task : tasks) rows += 1 + task.units.size();
  GridText out(64 + rows * 256);
  out.Reserve(2);
  out.Put('[');
  size_t position = 0;  // rows written so far
  long long task_rows = 0;
  ShownTimes ftimes, etimes;
  std::string remark, unit_middle;
  const std::string rework = "补做";
  for (const HomeworkTask& task : tasks) {
    const size_t task_position = position;
    // A past task whose results could not be read shows without its units and score.
    const bool with_units = !history || task.scored;
    const std::string& ftime = ftimes.Of(task.ftime);
    const std::string& etime = etimes.Of(task.etime);
    const std::string* task_remark = nullptr;
    bool remark_plain = false;  // then also plain as a JSON text
    if (history) {
      auto found = remarks.find(task.taskId);
      task_remark = found == remarks.end() ? nullptr : &found->second;
      remark_plain = task_remark && AllPlain(*task_remark, kClasses.remark);
      if (task_remark && !remark_plain) {
        remark = *task_remark;
        EscapeHtml(remark);
        task_remark = &remark;
      }
    }
    const std::string* task_score = task.submitted ? &task.scoreText : &rework;
    out.Reserve(kRowRoom + GridText::TextRoom(ftime) + GridText::TextRoom(etime) +
                (task_remark ? GridText::TextRoom(*task_remark) : 0) +
                GridText::TextRoom(*task_score));
    out.Put(position == 0 ? "{\"id\":\"" : ",{\"id\":\"");
    ++position;
    out.Number(static_cast<unsigned long long>(task_position + 1));
    out.Put("\",\"taskId\":");
    out.Number(static_cast<long long>(task.taskId));
    out.Put(",\"indent\":0,\"parent\":null,\"rowNo\":\"");
    out.Number(static_cast<unsigned long long>(++task_rows));
    out.Put("\",\"ftime\":");
    out.Text(ftime, ftimes.Plain());
    out.Put(",\"etime\":");
    out.Text(etime, etimes.Plain());
    out.Put(",\"content\":\"\",\"unitName\":\"\"");
    if (history) {
      out.Put(",\"unitScore\":\"\",\"taskRemark\":");
      if (task_remark)
        out.Text(*task_remark, remark_plain);
      else
        out.Put("\"\"");
      if (with_units) {
        out.Put(",\"taskScore\":");
        out.Text(*task_score);
      }
    } else {
      out.Put(",\"detail\":\"详情\"");
    }
    out.Put('}');
    if (!with_units) continue;
    // What every unit row of the task holds between its id and its cells.
    unit_middle = "\",\"taskId\":";
    AppendNumber(static_cast<long long>(task.taskId), &unit_middle);
    unit_middle += ",\"indent\":1,\"parent\":";
    AppendNumber(static_cast<long long>(task_position), &unit_middle);
    unit_middle += ",\"rowNo\":\"\",\"ftime\":\"\",\"etime\":\"\",";
    for (const HomeworkUnit& unit : task.units) {
      const StoredUnit& stored = *unit.stored;
      out.Reserve(kRowRoom + unit_middle.size() + stored.gridCells.size() +
                  (history ? GridText::TextRoom(unit.scoreText) : 0));
      ++position;
      out.Put(",{\"id\":\"");
      out.Number(static_cast<unsigned long long>(position));
      out.Put(unit_middle);
      out.Put(stored.gridCells);
      if (history) {
        out.Put(",\"unitScore\":");
        out.Text(unit.scoreText);
        out.Put(",\"taskScore\":\"\",\"taskRemark\":\"\"}");
      } else {
        out.Put(",\"detail\":\"\"}");
      }
    }
  }
  out.Reserve(1);
  out.Put(']');
  return out.Take();
}

}  // namespace homework
}  // namespace zavenko
