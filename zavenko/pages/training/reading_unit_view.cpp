// The reading frames' view of a text unit (reading_unit_view.h).
#include "zavenko/pages/training/reading_unit_view.h"

#include <rapidjson/document.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <utility>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/reading_clauses.h"
#include "zavenko/pages/training/unit_list_xml.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

// Views kept; past this the oldest goes.
constexpr size_t kKeptViews = 8;
// Every item's own recording time takes the reading factor, on both frames.
constexpr double kReadingFactor = 1.5;

// What tells one version of a file from another; all zero for a missing file.
struct FileStamp {
  int64_t size = 0, seconds = 0, nanoseconds = 0;
  // All three must agree, so a rewrite that keeps the size still shows by its time. Two stamps of
  // a missing file are equal.
  bool operator==(const FileStamp& o) const {
    return size == o.size && seconds == o.seconds && nanoseconds == o.nanoseconds;
  }
};

FileStamp StampOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return {};
  return {static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
          static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

// One cached view with the state of the files it was built from; it is valid only while both
// stamps still match.
struct Kept {
  FileStamp list, form;
  std::string form_name;
  // The value of g_uses when the view was last handed out; the smallest marks the entry to drop.
  uint64_t used = 0;
  std::shared_ptr<const ReadingUnitView> view;
};

// Held for lookup and storing, but not while a view is built, since that reads files.
std::mutex g_lock;
std::map<std::string, Kept> g_kept;  // by unit folder; guarded by g_lock
uint64_t g_uses = 0;                 // guarded by g_lock

// Builds the clause rows and the play data in one walk over the list. The last item is special: it
// gets a play entry but no clause row, and its sound length is kept apart.
std::shared_ptr<const ReadingUnitView> MakeView(const UnitList& list, const std::string& folder,
                                                int32_t unit_type, int32_t unit_id) {
  auto view = std::make_shared<ReadingUnitView>();
  view->lesson_no = list.lesson_no;
  view->unit_name = list.unit_name;
  std::vector<const UnitListItem*> clauses;
  // Writing i + 1 < size keeps an empty list from wrapping around, as size - 1 would. Three items
  // give clauses 0 and 1.
  for (size_t i = 0; i + 1 < list.items.size(); ++i) clauses.push_back(&list.items[i]);
  const std::vector<ClauseText> texts = FormatClauses(folder, list.data, clauses);

  rapidjson::Document play(rapidjson::kObjectType);
  // Everything put into the document must use its allocator, which owns the memory until the JSON
  // text is made.
  auto& allocator = play.GetAllocator();
  rapidjson::Value unit(rapidjson::kObjectType);
  unit.AddMember("unitId", unit_id, allocator);
  unit.AddMember("data", page_kit::JsonString(list.data, allocator), allocator);
  rapidjson::Value items(rapidjson::kArrayType);
  for (size_t i = 0; i < list.items.size(); ++i) {
    const UnitListItem& item = list.items[i];
    const double seconds = UnitSoundSeconds(folder, item.play_url);
    rapidjson::Value entry(rapidjson::kObjectType);
    entry.AddMember("itemId", item.item_id, allocator);
    entry.AddMember(
        "playUrl",
        page_kit::JsonString(ItemPlayAddress(unit_type, unit_id, item.play_url), allocator),
        allocator);
    entry.AddMember("itemWavUrl", "", allocator);
    entry.AddMember("itemScore", 0.0, allocator);
    entry.AddMember("itemRecTime", RecordSeconds(kReadingFactor, seconds), allocator);
    // What the engine scores a clause against: its form sentence, or its own text.
    const bool has_sentence = i < texts.size() && !texts[i].sentence.empty();
    // The last item has no entry in texts, so the index check sends it to its own content.
    entry.AddMember(
        "refText", page_kit::JsonString(has_sentence ? texts[i].sentence : item.content, allocator),
        allocator);
    // PushBack moves the entry into the array, so it must be complete by now.
    items.PushBack(entry, allocator);
    // Stops before the clause row, because texts[i] would be past the end for the last item.
    if (i + 1 == list.items.size()) {
      view->last_sound_seconds = seconds;
      break;
    }
    view->clauses.push_back(
        {item.item_id, texts[i].content, texts[i].annotate, item.is_block == "Y"});
  }
  // The finished shape is one "xml" object holding unitId, data and items.
  unit.AddMember("items", items, allocator);
  play.AddMember("xml", unit, allocator);
  view->play_json = page_kit::JsonForScript(play);
  return view;
}

}  // namespace

// Returns the kept view while the list and form files are unchanged, otherwise loads the list and
// builds a new one. Two calls at the same moment may both build; the later one replaces the entry,
// and each caller keeps a valid view.
std::shared_ptr<const ReadingUnitView> FindReadingUnitView(const std::string& app_dir,
                                                           int32_t unit_type, int32_t unit_id) {
  const std::string folder = page_kit::UnitFolderPath(app_dir, unit_type, unit_id);
  // Taken before the list is loaded, so a list written meanwhile no longer matches on the next
  // call.
  const FileStamp list_stamp = StampOf(page_kit::UnitListPath(app_dir, unit_type, unit_id));
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto kept = g_kept.find(folder);
    if (kept != g_kept.end() && kept->second.list == list_stamp &&
        kept->second.form == StampOf(JoinPath(folder, kept->second.form_name))) {
      kept->second.used = ++g_uses;
      return kept->second.view;
    }
  }
  UnitList list;
  // A failed load is not remembered, so the next call tries again.
  if (!LoadUnitList(app_dir, unit_type, unit_id, &list)) return nullptr;
  // Stamped before the form is read, so that a form written meanwhile is read again.
  Kept made;
  made.list = list_stamp;
  made.form_name = IsSafeRelativePath(list.data) ? list.data : std::string();
  made.form = made.form_name.empty() ? FileStamp() : StampOf(JoinPath(folder, made.form_name));
  made.view = MakeView(list, folder, unit_type, unit_id);
  std::lock_guard<std::mutex> hold(g_lock);
  // Makes room only for a new folder; with eight kept, a ninth pushes one out, while a rebuilt
  // view takes the place of its own entry.
  if (g_kept.size() >= kKeptViews && !g_kept.count(folder)) {
    // The map is not empty here, so begin() is a valid start for the search for the least recently
    // used entry.
    auto oldest = g_kept.begin();
    for (auto it = g_kept.begin(); it != g_kept.end(); ++it)
      if (it->second.used < oldest->second.used) oldest = it;
    g_kept.erase(oldest);
  }
  made.used = ++g_uses;
  g_kept[folder] = made;
  return made.view;
}

}  // namespace zavenko
