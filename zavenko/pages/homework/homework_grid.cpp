// The homework tree grid (homework_grid.h). Row ids are texts counted from 1; a unit row's
// "parent" is its task row's position counted from 0, as the grid script expects.
#include "zavenko/pages/homework/homework_grid.h"

#include <rapidjson/document.h>

#include "zavenko/pages/page_kit.h"
#include "zavenko/util/escape.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace homework {

std::string GridJson(const std::vector<HomeworkTask>& tasks, GridKind kind,
                     const std::map<int32_t, std::string>& remarks) {
  rapidjson::Document grid(rapidjson::kArrayType);
  auto& allocator = grid.GetAllocator();
  auto text = [&](const std::string& value) { return page_kit::JsonString(value, allocator); };
  const bool history = kind == GridKind::kHistory;
  int task_rows = 0;
  for (const HomeworkTask& task : tasks) {
    const rapidjson::SizeType task_position = grid.Size();
    rapidjson::Value row(rapidjson::kObjectType);
    row.AddMember("id", text(std::to_string(task_position + 1)), allocator);
    row.AddMember("taskId", task.taskId, allocator);
    row.AddMember("indent", 0, allocator);
    row.AddMember("parent", rapidjson::Value(), allocator);
    row.AddMember("rowNo", text(std::to_string(++task_rows)), allocator);
    row.AddMember("ftime", text(FormatTimestampMinutes(task.ftime)), allocator);
    row.AddMember("etime", text(FormatTimestampMinutes(task.etime)), allocator);
    row.AddMember("content", text(""), allocator);
    row.AddMember("unitName", text(""), allocator);
    if (history) {
      auto found = remarks.find(task.taskId);
      std::string remark = found == remarks.end() ? "" : found->second;
      EscapeHtml(remark);
      row.AddMember("unitScore", text(""), allocator);
      row.AddMember("taskRemark", text(remark), allocator);
    } else {
      row.AddMember("detail", text("详情"), allocator);
    }
    grid.PushBack(row, allocator);
    // A past task whose results could not be read shows without its units and score.
    if (history && !task.scored) continue;
    for (const HomeworkUnit& unit : task.units) {
      rapidjson::Value cell(rapidjson::kObjectType);
      cell.AddMember("id", text(std::to_string(grid.Size() + 1)), allocator);
      cell.AddMember("taskId", task.taskId, allocator);
      cell.AddMember("indent", 1, allocator);
      cell.AddMember("parent", task_position, allocator);
      cell.AddMember("rowNo", text(""), allocator);
      cell.AddMember("ftime", text(""), allocator);
      cell.AddMember("etime", text(""), allocator);
      cell.AddMember("content", text(unit.content), allocator);
      cell.AddMember("unitName", text(unit.unitName), allocator);
      if (history) {
        cell.AddMember("unitScore", text(unit.scoreText), allocator);
        cell.AddMember("taskScore", text(""), allocator);
        cell.AddMember("taskRemark", text(""), allocator);
      } else {
        cell.AddMember("detail", text(""), allocator);
      }
      grid.PushBack(cell, allocator);
    }
    if (history)
      grid[task_position].AddMember("taskScore", text(task.submitted ? task.scoreText : "补做"),
                                    allocator);
  }
  return page_kit::JsonForScript(grid);
}

}  // namespace homework
}  // namespace zavenko
