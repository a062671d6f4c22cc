// Reads a dubbing unit's text file; see dubbing_data.h.
#include "zavenko/pages/dubbing/dubbing_data.h"

#include <rapidjson/document.h>

#include <pugixml.hpp>

#include "zavenko/pages/page_kit.h"
#include "zavenko/util/escape.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace dubbing {
namespace {

// The bytes of a unit file no bigger than any unit has; false for a missing, foreign or
// oversized one.
bool ReadUnitFile(const std::string& path, std::string* bytes) {
  if (!PathExists(path) || DirectoryExists(path) || GetFileSize64(path) > kMaxDataBytes)
    return false;
  return ReadFileToString(path, *bytes) && bytes->size() <= kMaxDataBytes;
}

// A text member, "" when absent or of another type; false when it is longer than a unit
// has.
bool TextMember(const rapidjson::Value& object, const char* name, std::string* out) {
  auto it = object.FindMember(name);
  out->clear();
  if (it == object.MemberEnd() || !it->value.IsString()) return true;
  if (it->value.GetStringLength() > kMaxText) return false;
  out->assign(it->value.GetString(), it->value.GetStringLength());
  return true;
}

int64_t IntMember(const rapidjson::Value& object, const char* name) {
  auto it = object.FindMember(name);
  return it != object.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : 0;
}

bool ReadCartoon(const rapidjson::Value& cartoon, DubbingData* data) {
  return TextMember(cartoon, "name", &data->title) &&
         TextMember(cartoon, "video", &data->video) &&
         TextMember(cartoon, "bgMusic", &data->music) &&
         TextMember(cartoon, "previewImg", &data->picture) &&
         TextMember(cartoon, "datFile", &data->eval_data);
}

bool ReadSentences(const rapidjson::Value& list, std::vector<Sentence>* out) {
  if (list.Size() > kMaxSentences) return false;
  out->reserve(list.Size());
  for (const rapidjson::Value& item : list.GetArray()) {
    Sentence s;
    std::string start, end, duration;
    if (item.IsObject()) {
      if (!TextMember(item, "role", &s.role) || !TextMember(item, "content", &s.content) ||
          !TextMember(item, "startTime", &start) || !TextMember(item, "endTime", &end) ||
          !TextMember(item, "duration", &duration))
        return false;
      s.senId = IntMember(item, "senId");
      s.priority = IntMember(item, "priority");
    }
    s.start = MinSecToSeconds(start);
    s.end = MinSecToSeconds(end);
    s.duration = MinSecToSeconds(duration);
    out->push_back(std::move(s));
  }
  return true;
}

}  // namespace

DubbingData ReadDataJson(const std::string& path) {
  DubbingData data;
  std::string bytes;
  rapidjson::Document doc;
  if (!ReadUnitFile(path, &bytes) || !ParseJsonText(bytes, doc) || !doc.IsObject()) return data;
  auto cartoon = doc.FindMember("cartoon");
  if (cartoon != doc.MemberEnd() && cartoon->value.IsObject()) {
    if (!ReadCartoon(cartoon->value, &data)) return DubbingData();
    data.has_cartoon = true;
  }
  auto list = doc.FindMember("detailList");
  if (list != doc.MemberEnd() && list->value.IsArray()) {
    if (!ReadSentences(list->value, &data.sentences)) return DubbingData();
    data.has_sentences = true;
  }
  data.loaded = true;
  return data;
}

DubbingData ReadListXml(const std::string& path) {
  DubbingData data;
  std::string bytes;
  pugi::xml_document doc;
  if (!ReadUnitFile(path, &bytes) || !doc.load_buffer(bytes.data(), bytes.size())) return data;
  const pugi::xml_node root = doc.child("xml");
  const pugi::xml_node item = root.child("items").child("item");
  std::string* const texts[] = {&data.title, &data.video, &data.music, &data.picture,
                                &data.item_text, &data.eval_data};
  const pugi::xml_node nodes[] = {root, root, root, root, item, item};
  const char* const names[] = {"partName", "playUrl", "wavUrl", "tnimage", "content", "itemdata"};
  for (size_t i = 0; i < 6; ++i) {
    *texts[i] = nodes[i].child(names[i]).text().get();
    if (texts[i]->size() > kMaxText) return DubbingData();
  }
  data.has_item = static_cast<bool>(item);
  data.loaded = true;
  return data;
}

std::string DubbingTextHtml(const DubbingData& data) {
  if (data.has_item) return EscapeElementText(data.item_text);
  std::string html;
  for (const Sentence& s : data.sentences) {
    html += "<p>";
    html += EscapeElementText(s.role);
    html += ':';
    html += EscapeElementText(s.content);
    html += "</p>";
  }
  return html;
}

std::string SentenceRecordingsJson(const DubbingData& data) {
  rapidjson::Document list(rapidjson::kArrayType);
  auto& allocator = list.GetAllocator();
  for (const Sentence& s : data.sentences) {
    rapidjson::Value entry(rapidjson::kObjectType);
    entry.AddMember("senId", s.senId, allocator);
    entry.AddMember("stime", s.start, allocator);
    entry.AddMember("etime", s.end, allocator);
    entry.AddMember("duration", s.duration, allocator);
    entry.AddMember("priority", s.priority, allocator);
    entry.AddMember("mp3", "", allocator);
    list.PushBack(entry, allocator);
  }
  return page_kit::JsonForScript(list);
}

}  // namespace dubbing
}  // namespace zavenko
