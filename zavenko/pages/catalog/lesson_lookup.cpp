// The lesson lookup (lesson_lookup.h).
#include "zavenko/pages/catalog/lesson_lookup.h"

#include "zavenko/pages/page_kit.h"

namespace zavenko {
namespace page_kit {

void ForEachWantedLesson(const rapidjson::Value& lessons, const char* key_member, int32_t& wanted,
                         const std::function<void(const rapidjson::Value& lesson)>& visit) {
  if (!lessons.IsArray()) return;
  for (const rapidjson::Value& lesson : lessons.GetArray()) {
    const int32_t key = JsonInt(lesson, key_member);
    if (wanted == 0) wanted = key;
    if (key != wanted) continue;
    visit(lesson);
  }
}

const rapidjson::Value* LessonUnits(const rapidjson::Value& lesson) {
  if (!lesson.IsObject()) return nullptr;
  auto units = lesson.FindMember("unitList");
  if (units == lesson.MemberEnd() || !units->value.IsArray()) return nullptr;
  return &units->value;
}

bool HasRemark(const rapidjson::Value& unit) {
  return unit.IsObject() && unit.FindMember("remark") != unit.MemberEnd();
}

}  // namespace page_kit
}  // namespace zavenko
