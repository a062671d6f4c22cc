// Reading a timed test's "list.xml" (timed_test.h).
#include "zavenko/pages/timed_test.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstring>
#include <pugixml.hpp>

#include "engine/program_page.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/unit_list_xml.h"
#include "zavenko/util/content_keyed_cache.h"
#include "zavenko/util/downloaded_pages.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace page_kit {
namespace {

// Every node of a test, whatever it is: more than this is no test.
constexpr int kMaxNodes = 50000;

using Allocator = rapidjson::Document::AllocatorType;

std::string Text(const pugi::xml_node& node, const char* name) {
  return node.child(name).text().get();
}

int Seconds(const pugi::xml_node& node, const char* name) {
  return ClockToSeconds(node.child(name).text().get());
}

// The leading decimal number of a score; 0 for none, and for what no page can write.
double Score(const pugi::xml_node& node) {
  const double value = node.child("itemScore").text().as_double();
  return std::isfinite(value) ? value : 0;
}

// Walks the whole document without recursion: the nesting, the number of nodes and the
// length of every text decide whether the file is read at all.
TimedTestError CheckShape(const pugi::xml_document& doc) {
  int depth = 0, nodes = 0;
  pugi::xml_node node = doc.first_child();
  while (node) {
    if (++nodes > kMaxNodes) return TimedTestError::kTooMany;
    if (depth >= kTimedTestMaxDepth) return TimedTestError::kTooDeep;
    if (std::strlen(node.value()) > kTimedTestMaxText) return TimedTestError::kTextTooLong;
    if (node.first_child()) {
      node = node.first_child();
      ++depth;
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
      if (node == doc) return TimedTestError::kNone;
    }
    if (node) node = node.next_sibling();
  }
  return TimedTestError::kNone;
}

// A page of the download: served under the download's own origin; "" when `file` leaves
// its folder.
std::string DownloadedPage(const TimedTestPlace& place, const std::string& file) {
  return file.empty() ? std::string() : DownloadedPageAddress(place.folder, file);
}

struct Counts {
  int sections = 0, items = 0, recordings = 0, proposals = 0;
  bool Over() const {
    return sections > kTimedTestMaxSections || items > kTimedTestMaxItems ||
           recordings > kTimedTestMaxRecordings || proposals > kTimedTestMaxProposals;
  }
};

bool CountEntries(const pugi::xml_node& root, Counts* counts) {
  for (pugi::xml_node section : root.child("sections").children("section")) {
    ++counts->sections;
    for (pugi::xml_node item : section.child("items").children("item")) {
      ++counts->items;
      for (pugi::xml_node rec : item.child("mp3Recs").children("mp3Rec")) {
        (void)rec;
        ++counts->recordings;
      }
    }
  }
  for (pugi::xml_node level : root.child("evaluation").children("item"))
    for (pugi::xml_node proposal : level.child("proposals").children("proposal")) {
      (void)proposal;
      ++counts->proposals;
    }
  return !counts->Over();
}

// A JSON array of objects written for a page script as the document is walked, with no
// document of its own in between: a paper of hundreds of items is read on every render.
// Member names are plain words; values are escaped as JsonForScript escapes them.
class ScriptArray {
 public:
  explicit ScriptArray(size_t expected_size) {
    text_.reserve(expected_size);
    text_ += '[';
  }
  void Open() {
    if (text_.size() > 1) text_ += ',';
    text_ += '{';
    first_ = true;
  }
  void Close() { text_ += '}'; }
  void Int(const char* name, int32_t value) {
    Name(name);
    AppendScriptJsonInt(value, &text_);
  }
  void Flag(const char* name, bool value) {
    Name(name);
    text_ += value ? "true" : "false";
  }
  void Double(const char* name, double value) {
    Name(name);
    AppendScriptJsonDouble(value, &text_);
  }
  void Text(const char* name, const char* value, size_t size) {
    Name(name);
    AppendScriptJsonString(value, size, &text_);
  }
  void Text(const char* name, const char* value) { Text(name, value, std::strlen(value)); }
  void Text(const char* name, const std::string& value) { Text(name, value.data(), value.size()); }
  std::string Done() {
    text_ += ']';
    return std::move(text_);
  }

 private:
  void Name(const char* name) {
    if (!first_) text_ += ',';
    first_ = false;
    text_ += '"';
    text_ += name;
    text_ += "\":";
  }
  std::string text_;
  bool first_ = true;
};

const char* TextOf(const pugi::xml_node& node, const char* name) {
  return node.child(name).text().get();
}

void ReadTree(const pugi::xml_node& root, const TimedTestOptions& options, size_t list_size,
              TimedTest* test) {
  // The tree's text is about half the list's, the schedule's a quarter.
  ScriptArray nodes(list_size / 2), recordings(list_size / 4), sections(1 << 12),
      item_scores(list_size / 8);
  int next_id = 1;
  nodes.Open();
  nodes.Int("id", next_id);
  nodes.Int("pId", 0);
  nodes.Text("name", test->unit_name);
  nodes.Flag("open", true);
  nodes.Flag("canPlay", false);
  nodes.Close();
  for (pugi::xml_node section : root.child("sections").children("section")) {
    const std::string sec_id = TextOf(section, "secId");
    const char* sec_name = TextOf(section, "secName");
    const int section_node = ++next_id;
    nodes.Open();
    nodes.Int("id", section_node);
    nodes.Int("pId", 1);
    nodes.Text("name", sec_name);
    nodes.Flag("open", true);
    nodes.Flag("canPlay", true);
    nodes.Int("stime", Seconds(section, "stime"));
    nodes.Int("etime", Seconds(section, "etime"));
    nodes.Close();
    double section_score = 0;
    for (pugi::xml_node item : section.child("items").children("item")) {
      const std::string key = sec_id + "." + TextOf(item, "itemId");
      const double score = Score(item);
      test->total_score += score;
      section_score += score;
      nodes.Open();
      nodes.Int("id", ++next_id);
      nodes.Int("pId", section_node);
      nodes.Text("name", TextOf(item, "itemName"));
      nodes.Flag("canPlay", true);
      nodes.Text("itemId", key);
      nodes.Int("stime", Seconds(item, "stime"));
      nodes.Int("etime", Seconds(item, "etime"));
      nodes.Double("itemScore", score);
      nodes.Close();
      item_scores.Open();
      item_scores.Text("itemId", key);
      item_scores.Double("itemScore", score);
      item_scores.Close();
      ++test->items;
      for (pugi::xml_node rec : item.child("mp3Recs").children("mp3Rec")) {
        recordings.Open();
        recordings.Text("recId", key + "." + TextOf(rec, "recId"));
        if (options.rec_fractional_times) {
          recordings.Double("stime", ClockToSecondsFrac(TextOf(rec, "stime")));
          recordings.Double("etime", ClockToSecondsFrac(TextOf(rec, "etime")));
        } else {
          recordings.Int("stime", Seconds(rec, "stime"));
          recordings.Int("etime", Seconds(rec, "etime"));
        }
        if (options.rec_eval_type) recordings.Text("evalType", TextOf(rec, "evalType"));
        recordings.Text("mp3", "", 0);
        recordings.Close();
        ++test->recordings;
      }
    }
    sections.Open();
    sections.Text("secId", sec_id);
    sections.Text("secName", sec_name);
    sections.Double("secScore", section_score);
    sections.Close();
    ++test->sections;
  }
  test->json_nodes = nodes.Done();
  test->json_recordings = recordings.Done();
  test->json_sections = sections.Done();
  test->json_item_scores = item_scores.Done();
}

// The graded proposals, each level with its texts as read: the page shows them as text.
std::string Proposals(const pugi::xml_node& evaluation) {
  rapidjson::Document levels(rapidjson::kArrayType);
  Allocator& a = levels.GetAllocator();
  for (pugi::xml_node level : evaluation.children("item")) {
    rapidjson::Value entry(rapidjson::kObjectType), texts(rapidjson::kArrayType);
    entry.AddMember("level", JsonString(Text(level, "level"), a), a);
    for (pugi::xml_node proposal : level.child("proposals").children("proposal"))
      texts.PushBack(JsonString(proposal.text().get(), a), a);
    entry.AddMember("proposals", texts, a);
    levels.PushBack(entry, a);
  }
  return JsonForScript(levels);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// No blank, control character, backslash or step up: an address part to take as it stands.
bool IsPlainAddressPart(const std::string& part) {
  for (unsigned char c : part)
    if (c <= ' ' || c == 0x7f || c == '\\') return false;
  return part.find("..") == std::string::npos;
}

bool IsDownloadedPage(const std::string& url) {
  const std::string scheme = std::string(engine::kDownloadedPageScheme) + "://";
  if (url.compare(0, scheme.size(), scheme) != 0) return false;
  const size_t slash = url.find('/', scheme.size());
  if (slash == std::string::npos || slash + 1 >= url.size()) return false;
  return !DownloadedPageFolder(url.substr(scheme.size(), slash - scheme.size())).empty() &&
         IsPlainAddressPart(url.substr(slash + 1));
}

// One of the program's own templates: a plain ".tpl" name, nothing encoded in it.
bool IsOwnTemplate(const std::string& url) {
  const std::string name = url.substr(0, url.find('?'));
  return IsPlainFileName(name) && name.find('%') == std::string::npos && EndsWith(name, ".tpl") &&
         IsPlainAddressPart(url);
}

TimedTest Refused(TimedTestError error) {
  TimedTest test;
  test.error = error;
  return test;
}

}  // namespace

TimedTestPlace UnitTimedTestPlace(const std::string& app_dir, int32_t unit_type, int32_t unit_id) {
  TimedTestPlace place;
  place.unit_root = JoinPath(app_dir, kUnitZipFolder);
  place.list_path = UnitListPath(app_dir, unit_type, unit_id);
  place.folder = std::to_string(unit_type) + "/" + std::to_string(unit_id);
  return place;
}

TimedTestPlace ContestTimedTestPlace(const std::string& app_dir, const std::string& file_id) {
  TimedTestPlace place;
  if (!IsPlainFileName(file_id)) return place;
  place.unit_root = JoinPath(app_dir, kUnitZipFolder);
  place.list_path =
      JoinPath(JoinPath(JoinPath(place.unit_root, kActivityResFolder), file_id), "list.xml");
  place.folder = std::string(kActivityResFolder) + "/" + file_id;
  return place;
}

namespace {
// The test in `bytes` (list.xml's, parsed in place).
TimedTest ParseTimedTest(const TimedTestPlace& place, const TimedTestOptions& options,
                         std::string& bytes);
}  // namespace

TimedTest ReadTimedTest(const TimedTestPlace& place, const TimedTestOptions& options) {
  // A folder named from outside (a contest's resource) that would leave the unit root is
  // no test of ours.
  if (!IsSafeRelativePath(place.folder) || !DirectoryExists(place.unit_root) ||
      !PathExists(place.list_path) || DirectoryExists(place.list_path))
    return Refused(TimedTestError::kMissing);
  if (GetFileSize64(place.list_path) > kMaxUnitListBytes)
    return Refused(TimedTestError::kUnreadable);
  std::string bytes;
  if (!ReadFileToString(place.list_path, bytes) || bytes.size() > kMaxUnitListBytes)
    return Refused(TimedTestError::kUnreadable);
  // A test page is opened again and again over the same download: each file is read into
  // its texts once for as long as its bytes stay the same.
  static ContentKeyedCache<TimedTest> kept(16, 1u << 20);
  const std::string key = place.list_path + '\n' + place.folder + '\n' +
                          (options.rec_eval_type ? '1' : '0') +
                          (options.rec_fractional_times ? '1' : '0');
  return kept.Get(key, bytes,
                  [&](std::string copy) { return ParseTimedTest(place, options, copy); });
}

namespace {

TimedTest ParseTimedTest(const TimedTestPlace& place, const TimedTestOptions& options,
                         std::string& bytes) {
  // Parsed in place: the bytes outlive the document.
  pugi::xml_document doc;
  if (!doc.load_buffer_inplace(&bytes[0], bytes.size()))
    return Refused(TimedTestError::kUnreadable);
  const TimedTestError shape = CheckShape(doc);
  if (shape != TimedTestError::kNone) return Refused(shape);
  const pugi::xml_node root = doc.child("xml");
  Counts counts;
  if (!CountEntries(root, &counts)) return Refused(TimedTestError::kTooMany);

  TimedTest test;
  test.loaded = true;
  const std::string video = Text(root, "videoUrl"), overlay = Text(root, "overlayUrl"),
                    answer = Text(root, "answerUrl"), report = Text(root, "reportUrl");
  test.unit_name = Text(root, "unitName");
  test.preview = Text(root, "preview");
  test.play_beep = root.child("playBeep") && root.child("playBeep").text().as_bool() ? 1 : 0;
  if (!video.empty() && IsSafeRelativePath(video))
    test.video_url =
        std::string("vidavo://webapps/") + kUnitZipFolder + "/" + place.folder + "/" + video;
  const std::string preview = Text(root, "preview");
  if (!preview.empty() && IsSafeRelativePath(preview))
    test.preview_url = "../" + std::string(kUnitZipFolder) + "/" + place.folder + "/" + preview;
  test.overlay_url = DownloadedPage(place, overlay);
  test.names_answer = !answer.empty();
  test.names_report = !report.empty();
  test.answer_url = DownloadedPage(place, answer);
  test.report_url = DownloadedPage(place, report);
  ReadTree(root, options, bytes.size(), &test);
  test.requirement = root.child("evaluation").child("requirement").text().get();
  test.json_proposals = Proposals(root.child("evaluation"));
  return test;
}

}  // namespace

std::string TimedTestFramedAddress(const std::string& url) {
  return IsDownloadedPage(url) || IsOwnTemplate(url) ? url : std::string();
}

const char* TimedTestErrorText(TimedTestError error) {
  switch (error) {
    case TimedTestError::kNone:
      return "";
    case TimedTestError::kMissing:
      return "测验内容还没有下载，请返回作业详情下载后再打开。";
    case TimedTestError::kUnreadable:
      return "测验内容无法读取，请重新下载后再试。";
    case TimedTestError::kTooDeep:
      return "测验内容的层次过深，无法读取，请重新下载后再试。";
    case TimedTestError::kTooMany:
      return "测验内容的条目过多，无法读取，请重新下载后再试。";
    case TimedTestError::kTextTooLong:
      return "测验内容中有过长的文字，无法读取，请重新下载后再试。";
  }
  return "";
}

void SetTimedTestCells(tmpl::Template& page, const TimedTest& test) {
  page["TEST_ERROR"] = TimedTestErrorText(test.error);
  if (test.loaded) {
    page["PLAY_BEEP"] = test.play_beep;
    if (test.names_answer) page["ANSWER_URL"] = test.answer_url;
    if (test.names_report) page["REPORT_URL"] = test.report_url;
    page["VIDEO_URL"] = test.video_url;
    page["OVERLAY_URL"] = test.overlay_url;
    page["JSON_SECTION"] = test.json_sections;
    page["TOTAL_SCORE"] = test.total_score;
    page["REQUIREMENT"] = test.requirement;
    page["PROPOSAL"] = test.json_proposals;
  }
  page["JSON_ZNODES"] = test.json_nodes;
  page["JSON_MP3RECS"] = test.json_recordings;
}

}  // namespace page_kit
}  // namespace zavenko
