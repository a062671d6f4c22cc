// Stored unit lists and their kept units (unit_lists.h).
#include "zavenko/pages/homework/unit_lists.h"

#include <rapidjson/document.h>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "zavenko/pages/page_kit.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace homework {

namespace {

struct ParsedList {
  bool ok = false;
  std::vector<HomeworkUnit> units;
};

// Thousands of tasks' lists fit; past that the cache starts over. A list this long is parsed
// each time rather than kept.
constexpr size_t kMostKept = 4096;
constexpr size_t kLongestKept = 64 * 1024;

std::mutex g_mutex;  // guards g_kept
std::unordered_map<std::string, std::shared_ptr<const ParsedList>> g_kept;

std::string Shown(std::string text) { return text.empty() ? kUnnamed : text; }

// A text member of a unit; the whole list was repaired before it was parsed.
std::string MemberText(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return "";
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsString()) return "";
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

std::shared_ptr<const ParsedList> Parse(const std::string& stored) {
  auto parsed = std::make_shared<ParsedList>();
  const std::string unit_list = Utf8ToAnsi(stored);
  if (unit_list.empty()) return parsed;
  rapidjson::Document doc;
  if (!ParseJsonText(unit_list, doc) || !doc.IsArray()) return parsed;
  parsed->units.reserve(doc.Size());
  for (const rapidjson::Value& element : doc.GetArray()) {
    HomeworkUnit unit;
    unit.unitId = page_kit::JsonInt(element, "unitId");
    unit.unitType = page_kit::JsonInt(element, "unitType");
    unit.actionType = page_kit::JsonInt(element, "actionType");
    unit.unitName = Shown(MemberText(element, "unitName"));
    unit.content = Shown(MemberText(element, "content"));
    parsed->units.push_back(std::move(unit));
  }
  parsed->ok = true;
  return parsed;
}

}  // namespace

bool ReadUnitList(const std::string& stored, std::vector<HomeworkUnit>* units) {
  std::shared_ptr<const ParsedList> parsed;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto found = g_kept.find(stored);
    if (found != g_kept.end()) parsed = found->second;
  }
  if (!parsed) {
    parsed = Parse(stored);
    if (stored.size() <= kLongestKept) {
      std::lock_guard<std::mutex> lock(g_mutex);
      if (g_kept.size() >= kMostKept) g_kept.clear();
      g_kept.emplace(stored, parsed);
    }
  }
  if (!parsed->ok) return false;
  units->insert(units->end(), parsed->units.begin(), parsed->units.end());
  return true;
}

}  // namespace homework
}  // namespace zavenko
