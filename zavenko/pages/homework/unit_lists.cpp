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

// Thousands of tasks' lists fit; past that the cache starts over. A list this long is parsed
// each time rather than kept.
constexpr size_t kMostKept = 4096;
constexpr size_t kLongestKept = 64 * 1024;

// A stored text and its units; a text that is no list keeps null.
struct KeptList {
  std::string text;
  std::shared_ptr<const StoredUnitList> units;
};

std::mutex g_mutex;  // guards g_kept
// Each key views the text of its own entry, so a list is looked up straight from the bytes
// the database hands over.
std::unordered_map<std::string_view, std::unique_ptr<const KeptList>> g_kept;

std::string Shown(std::string text) { return text.empty() ? kUnnamed : text; }

// A text member of a unit; the whole list was repaired before it was parsed.
std::string MemberText(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return "";
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsString()) return "";
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

std::shared_ptr<const StoredUnitList> Parse(std::string_view stored) {
  const std::string unit_list = Utf8ToAnsi(std::string(stored));
  if (unit_list.empty()) return nullptr;
  rapidjson::Document doc;
  if (!ParseJsonText(unit_list, doc) || !doc.IsArray()) return nullptr;
  auto parsed = std::make_shared<StoredUnitList>();
  parsed->units.reserve(doc.Size());
  for (const rapidjson::Value& element : doc.GetArray()) {
    StoredUnit unit;
    unit.unitId = page_kit::JsonInt(element, "unitId");
    unit.unitType = page_kit::JsonInt(element, "unitType");
    unit.actionType = page_kit::JsonInt(element, "actionType");
    unit.unitName = Shown(MemberText(element, "unitName"));
    unit.content = Shown(MemberText(element, "content"));
    unit.gridCells = "\"content\":";
    page_kit::AppendScriptJsonString(unit.content, &unit.gridCells);
    unit.gridCells += ",\"unitName\":";
    page_kit::AppendScriptJsonString(unit.unitName, &unit.gridCells);
    parsed->units.push_back(std::move(unit));
  }
  return parsed;
}

}  // namespace

std::shared_ptr<const StoredUnitList> ReadUnitList(std::string_view stored) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto found = g_kept.find(stored);
    if (found != g_kept.end()) return found->second->units;
  }
  std::shared_ptr<const StoredUnitList> parsed = Parse(stored);
  if (stored.size() <= kLongestKept) {
    auto kept = std::make_unique<const KeptList>(KeptList{std::string(stored), parsed});
    const std::string_view key = kept->text;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_kept.size() >= kMostKept) g_kept.clear();
    g_kept.emplace(key, std::move(kept));
  }
  return parsed;
}

}  // namespace homework
}  // namespace zavenko
