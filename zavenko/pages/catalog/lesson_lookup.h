// The lesson lookup the lesson pages share: the lessons of a lesson list whose key is the
// wanted lesson, in list order. A wanted id of 0 takes the key of the lesson at hand, so it
// selects the first lesson; a later lesson with the same key is visited again.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>

namespace zavenko {
namespace page_kit {

// Visits each selected lesson with its key; `wanted` ends as the key that was selected.
// A `lessons` that is not an array selects nothing.
void ForEachWantedLesson(const rapidjson::Value& lessons, const char* key_member, int32_t& wanted,
                         const std::function<void(const rapidjson::Value& lesson)>& visit);

// The units of `lesson` ("unitList"), or null when it is no array.
const rapidjson::Value* LessonUnits(const rapidjson::Value& lesson);

// Whether `unit` has a "remark" member, and its text ("" when it holds no text).
bool HasRemark(const rapidjson::Value& unit);

}  // namespace page_kit
}  // namespace zavenko
