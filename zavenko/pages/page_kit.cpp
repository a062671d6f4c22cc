// The shared steps of the page controllers (page_kit.h).
#include "zavenko/pages/page_kit.h"

#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string_view>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace page_kit {

const char kGoHidden[] = "go_hidden";
const char kUnitZipReady[] = "already_zipfile";
const char kUnitZipMissing[] = "none_zipfile";
const char kNoResult[] = "noresult";

namespace {

struct FamilyPlace {
  PictureFamily family;
  const char* folder;  // below the program folder; pages address it as "../<folder>/"
};

const FamilyPlace kFamilies[] = {
    {PictureFamily::kBook, kBookPictureFolder},
    {PictureFamily::kBookExt, kBookExtPictureFolder},
    {PictureFamily::kPhonics, kPhonicsPictureFolder},
    {PictureFamily::kTopic, kTopicPictureFolder},
    {PictureFamily::kDubbing, kDubbingPictureFolder},
    {PictureFamily::kStage, kActivityImageFolder},
};

// "http://x", "https://x": the address names its own scheme and server.
bool HasScheme(std::string_view address) {
  return address.substr(0, 7) == "http://" || address.substr(0, 8) == "https://";
}

// A picture address of the service's own server: its base and the text with exactly one "/"
// between them, whichever of the two already has one. `address` becomes it, keeping its room: a
// list makes hundreds of these.
void AssignOnServer(std::string& address, const std::string& server_url, const std::string& text) {
  const size_t base_end = server_url.find_last_not_of('/');
  const size_t text_start = text.find_first_not_of('/');
  const size_t base_size = base_end == std::string::npos ? 0 : base_end + 1;
  const size_t rest_size = text_start == std::string::npos ? 0 : text.size() - text_start;
  address.clear();
  address.reserve(base_size + 1 + rest_size);
  address.append(server_url, 0, base_size);
  address += '/';
  if (rest_size) address.append(text, text_start, rest_size);
}

// The program folder as the scheme handler serves it, from any page.
const char kProgramFolderAddress[] = "vidavo://webapps/";

// "unit_zip_dl/<type>/<id>/": the unit folder below the served program folder, where the
// pages' own folder lies beside it.
std::string ServedUnitFolder(int32_t unit_type, int32_t unit_id) {
  return std::string(kUnitZipFolder) + "/" + std::to_string(unit_type) + "/" +
         std::to_string(unit_id) + "/";
}

}  // namespace

int32_t ReadDecimal(const std::string& text) { return StringToIntClamped(text); }

std::string SqlTextLiteral(const std::string& text) {
  return "'" + ReplaceAll(text, "'", "''", true) + "'";
}

std::string GradeWord(int grade) { return GradeWordOfKey("g" + std::to_string(grade)); }

std::string StageGradeWord(int stage, int grade) {
  if (stage == 3 && grade >= 1 && grade <= 6) return GradeWord(grade);
  if (stage == 2 && grade >= 1 && grade <= 3) return GradeWord(grade + 6);
  if (stage == 1 && grade >= 1 && grade <= 3) return GradeWord(grade + 9);
  return "";
}

int IsPrimaryGradeName(const std::string& grade_name) {
  for (int grade = 1; grade <= 6; ++grade)
    if (grade_name == GradeWord(grade)) return 1;
  return 0;
}

int EvalStateOf(bool real_time, const std::string& query_eval_state) {
  if (!query_eval_state.empty()) return ReadDecimal(query_eval_state);
  return real_time ? 0 : 1;
}

void SetUnitQueryCells(tmpl::Template& page, std::map<std::string, std::string>& params,
                       ZavRunner* runner) {
  page["EVAL_STATE"] = EvalStateOf(runner && runner->IsRealTimeEvalMode(), params["evalState"]);
  page["_CALLER_"] = params["caller"];
  page["UNIT_ID"] = params["unitId"];
  page["UNIT_TYPE"] = params["unitType"];
  page["OBJ_ID"] = params["objId"];
  page["BOOK_TYPE"] = params["bookType"];
  page["BOOK_ID"] = params["bookId"];
  page["LESSON_ID"] = params["lessonId"];
  page["INTEGRAL_TYPE"] = ReadDecimal(params["integralType"]);
}

void SetNeighbourCells(tmpl::Template& page, const std::string& id_cell, int32_t previous,
                       int32_t next, int32_t lowest_id) {
  page["PRE_GO_HIDDEN"] = previous >= lowest_id ? "" : kGoHidden;
  page["PRE_GO_" + id_cell] = previous;
  page["NEXT_GO_HIDDEN"] = next >= lowest_id ? "" : kGoHidden;
  page["NEXT_GO_" + id_cell] = next;
}

sql::Database* OpenOrNull(sql::Database* db) { return db && db->isOpen() ? db : nullptr; }

namespace {

// The family's folder under `app_dir`; null for kNone.
const char* PictureFolderOf(PictureFamily family) {
  for (const FamilyPlace& p : kFamilies)
    if (p.family == family) return p.folder;
  return nullptr;
}

// FindCachedPicture into `picture`, whose texts keep their room (the file name looked for is
// made in `name`), with `is_there(name, file_of)` saying whether the family's folder holds the
// picture `name`, whose path `file_of()` makes only when it is needed: a list asks for
// hundreds of pictures, most of them not downloaded.
template <class IsThere>
void FindPictureInto(const std::string& app_dir, PictureFamily family, const std::string& picurl,
                     const std::string& server_url, IsThere is_there, CachedPicture& picture,
                     std::string& name) {
  picture.has_pic = false;
  picture.local.clear();
  picture.web.clear();
  const char* folder = PictureFolderOf(family);
  if (!folder || picurl.empty()) return;
  // The address is made in `web`, where it stays when no local copy is found.
  std::string& address = picture.web;
  if (HasScheme(picurl)) {
    address = picurl;
  } else {
    AssignOnServer(address, server_url, picurl);
  }
  // After the last separator, up to a query or fragment, which is no part of the cached
  // file's name (looked for byte by byte: the addresses are short, and a search for any of a
  // set of bytes calls out for each byte).
  const char* const begin = address.data();
  const char* start = begin + address.size();
  while (start != begin && start[-1] != '/' && start[-1] != '\\') --start;
  const char* end = start;
  while (end != begin + address.size() && *end != '?' && *end != '#') ++end;
  name.assign(start, static_cast<size_t>(end - start));
  if (IsPlainFileName(name)) {
    const size_t folder_size = std::strlen(folder);
    picture.local.reserve(3 + folder_size + 1 + name.size());
    picture.local.append("../").append(folder, folder_size).append("/").append(name);
    if (is_there(name, [&] { return JoinPath(JoinPath(app_dir, folder), name); })) {
      picture.has_pic = true;
      picture.web.clear();
    }
  }
}

template <class IsThere>
CachedPicture FindPicture(const std::string& app_dir, PictureFamily family,
                          const std::string& picurl, const std::string& server_url,
                          IsThere is_there) {
  CachedPicture picture;
  std::string name;
  FindPictureInto(app_dir, family, picurl, server_url, is_there, picture, name);
  return picture;
}

}  // namespace

CachedPicture FindCachedPicture(const std::string& app_dir, PictureFamily family,
                                const std::string& picurl, const std::string& server_url) {
  return FindPicture(app_dir, family, picurl, server_url, [](const std::string&, auto file_of) {
    const std::string file = file_of();
    return PathExists(file) && IsKnownImageFile(file);
  });
}

CachedPicture CachedPictureFolder::Find(const std::string& picurl, const std::string& server_url) {
  CachedPicture picture;
  FindInto(picurl, server_url, &picture);
  return picture;
}

void CachedPictureFolder::FindInto(const std::string& picurl, const std::string& server_url,
                                   CachedPicture* picture) {
  FindPictureInto(
      app_dir_, family_, picurl, server_url,
      [this](const std::string& name, auto file_of) {
        if (!listed_) {
          if (const char* folder = PictureFolderOf(family_))
            names_ = EntryNamesIn(JoinPath(app_dir_, folder));
          listed_ = true;
        }
        return names_.count(name) > 0 && IsKnownImageFile(file_of());
      },
      *picture, name_);
}

std::string UnitFolderPath(const std::string& app_dir, int32_t unit_type, int32_t unit_id) {
  return JoinPath(JoinPath(JoinPath(app_dir, kUnitZipFolder), std::to_string(unit_type)),
                  std::to_string(unit_id));
}

std::string UnitListPath(const std::string& app_dir, int32_t unit_type, int32_t unit_id) {
  return JoinPath(UnitFolderPath(app_dir, unit_type, unit_id), "list.xml");
}

namespace {

// A page asks for hundreds of files of one unit: its folder's address is made once.
const std::string& CachedUnitFolderAddress(int32_t unit_type, int32_t unit_id) {
  thread_local int32_t last_type = -1, last_id = -1;
  thread_local std::string last;
  if (unit_type != last_type || unit_id != last_id || last.empty()) {
    last = std::string("../") + ServedUnitFolder(unit_type, unit_id);
    last_type = unit_type;
    last_id = unit_id;
  }
  return last;
}

}  // namespace

std::string UnitFolderAddress(int32_t unit_type, int32_t unit_id) {
  return CachedUnitFolderAddress(unit_type, unit_id);
}

std::string UnitFolderAbsoluteAddress(int32_t unit_type, int32_t unit_id) {
  return kProgramFolderAddress + ServedUnitFolder(unit_type, unit_id);
}

std::string UnitFileAddress(int32_t unit_type, int32_t unit_id, const std::string& file) {
  if (!IsSafeRelativePath(file)) return "";
  const std::string& folder = CachedUnitFolderAddress(unit_type, unit_id);
  std::string address;
  address.reserve(folder.size() + file.size());
  return address.append(folder).append(file);
}

LastResult FindLastResult(sql::Database* user_db, int32_t obj_id, int32_t unit_id,
                          int32_t unit_type, int32_t action_type) {
  LastResult result;
  if (!OpenOrNull(user_db)) return result;
  sql::TableHandle table(user_db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
  if (!table.exists()) return result;
  std::ostringstream where;
  where << "objId ==" << obj_id << " AND unitId ==" << unit_id << " AND type ==" << unit_type
        << " AND actionType ==" << action_type;
  table.open(where.str());
  sql::Record* row = table.recordCount() > 0 ? table.getRecord(0) : nullptr;
  if (!row) return result;
  if (sql::FieldValue* uuid = row->getValue("resultUuid"))
    result.uuid = Utf8ToAnsi(uuid->asString());
  if (sql::FieldValue* score = row->getValue("fraction")) result.score = score->asDouble();
  sql::FieldValue* send_data = row->getValue("sendData");
  if (send_data && !send_data->isNull()) result.send_data = Utf8ToAnsi(send_data->asString());
  return result;
}

rapidjson::Value JsonString(const std::string& text,
                            rapidjson::Document::AllocatorType& allocator) {
  return rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

int32_t JsonInt(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return 0;
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsInt()) return 0;
  return it->value.GetInt();
}

std::string JsonText(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return "";
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsString()) return "";
  return Utf8ToAnsi(std::string(it->value.GetString(), it->value.GetStringLength()));
}

Neighbours FindNeighbours(const std::string& lesson_list, int32_t lesson_id, int32_t unit_id,
                          int32_t unit_type, ZavRunner* runner) {
  Neighbours found;
  rapidjson::Document doc;
  if (lesson_list.empty() || !ParseJsonText(lesson_list, doc) || !doc.IsArray()) return found;
  if (lesson_id == 0 && !doc.Empty()) lesson_id = JsonInt(doc[0], "lessonId");
  int32_t previous = 0, next = 0;
  for (const rapidjson::Value& lesson : doc.GetArray()) {
    if (JsonInt(lesson, "lessonId") != lesson_id) continue;
    auto units = lesson.FindMember("unitList");
    if (units == lesson.MemberEnd() || !units->value.IsArray()) continue;
    previous = 0;
    next = 0;
    bool seen = false;
    for (const rapidjson::Value& unit : units->value.GetArray()) {
      if (JsonInt(unit, "unitType") != unit_type) continue;
      int32_t id = JsonInt(unit, "unitId");
      if (seen) {
        next = id;
        break;
      }
      if (id == unit_id)
        seen = true;
      else
        previous = id;
    }
  }
  if (runner && previous > 0 && runner->IsUnitZipFileReady(unit_type, previous))
    found.previous = previous;
  if (runner && next > 0 && runner->IsUnitZipFileReady(unit_type, next)) found.next = next;
  return found;
}

namespace {

// What each byte of a string becomes: 0 itself, 'u' "\u00XX" as the standard writer writes
// it, "<" and "&" their own escapes, another letter that letter after a backslash. "<" so
// that no "</script>" or "<!--" ends the block, "&" so that no parser reads an entity; both
// only ever stand inside strings.
struct ScriptEscapes {
  char of[256] = {};
  ScriptEscapes() {
    for (int c = 0; c < 0x20; ++c) of[c] = 'u';
    of['\b'] = 'b';
    of['\f'] = 'f';
    of['\n'] = 'n';
    of['\r'] = 'r';
    of['\t'] = 't';
    of['"'] = '"';
    of['\\'] = '\\';
    of['<'] = '<';
    of['&'] = '&';
    // The first byte of U+2028 and U+2029 (and of other characters): looked at more closely.
    of[0xE2] = 's';
  }
};

const ScriptEscapes& Escapes() {
  static const ScriptEscapes escapes;
  return escapes;
}

void AppendScriptStringBody(const char* text, size_t size, std::string* out) {
  const ScriptEscapes& escapes = Escapes();
  static const char kHex[] = "0123456789ABCDEF";
  size_t plain = 0;
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const char e = escapes.of[c];
    if (!e) continue;
    // U+2028 and U+2029 end a line for a script parser, never for JSON.
    const bool separator = e == 's' && i + 2 < size && text[i + 1] == '\x80' &&
                           (text[i + 2] == '\xA8' || text[i + 2] == '\xA9');
    if (e == 's' && !separator) continue;
    out->append(text + plain, i - plain);
    if (separator) {
      out->append(text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029");
      i += 2;
    } else if (e == '<' || e == '&') {
      out->append(e == '<' ? "\\u003c" : "\\u0026");
    } else if (e == 'u') {
      const char code[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      out->append(code, sizeof code);
    } else {
      out->push_back('\\');
      out->push_back(e);
    }
    plain = i + 1;
  }
  out->append(text + plain, size - plain);
}

void AppendScriptString(const char* text, size_t size, std::string* out) {
  out->push_back('"');
  AppendScriptStringBody(text, size, out);
  out->push_back('"');
}

void AppendScriptJson(const rapidjson::Value& value, std::string* out) {
  char number[32];
  switch (value.GetType()) {
    case rapidjson::kNullType:
      out->append("null");
      break;
    case rapidjson::kFalseType:
      out->append("false");
      break;
    case rapidjson::kTrueType:
      out->append("true");
      break;
    case rapidjson::kStringType:
      AppendScriptString(value.GetString(), value.GetStringLength(), out);
      break;
    case rapidjson::kArrayType: {
      out->push_back('[');
      bool first = true;
      for (const rapidjson::Value& item : value.GetArray()) {
        if (!first) out->push_back(',');
        first = false;
        AppendScriptJson(item, out);
      }
      out->push_back(']');
      break;
    }
    case rapidjson::kObjectType: {
      out->push_back('{');
      bool first = true;
      for (const auto& member : value.GetObject()) {
        if (!first) out->push_back(',');
        first = false;
        AppendScriptString(member.name.GetString(), member.name.GetStringLength(), out);
        out->push_back(':');
        AppendScriptJson(member.value, out);
      }
      out->push_back('}');
      break;
    }
    case rapidjson::kNumberType:
      if (value.IsInt()) {
        out->append(number, rapidjson::internal::i32toa(value.GetInt(), number));
      } else if (value.IsUint()) {
        out->append(number, rapidjson::internal::u32toa(value.GetUint(), number));
      } else if (value.IsInt64()) {
        out->append(number, rapidjson::internal::i64toa(value.GetInt64(), number));
      } else if (value.IsUint64()) {
        out->append(number, rapidjson::internal::u64toa(value.GetUint64(), number));
      } else if (std::isfinite(value.GetDouble())) {
        out->append(number, rapidjson::internal::dtoa(value.GetDouble(), number));
      } else {
        out->append("null");  // JSON has no infinity or NaN
      }
      break;
  }
}

}  // namespace

void AppendScriptJsonString(const std::string& text, std::string* out) {
  AppendScriptString(text.data(), text.size(), out);
}

void AppendScriptJsonString(const char* text, size_t size, std::string* out) {
  AppendScriptString(text, size, out);
}

void AppendScriptJsonStringPart(const char* text, size_t size, std::string* out) {
  AppendScriptStringBody(text, size, out);
}

bool IsScriptJsonPlain(const char* text, size_t size) {
  // Any byte with an entry, the first byte of a line separator included, may be escaped.
  const ScriptEscapes& escapes = Escapes();
  for (size_t i = 0; i < size; ++i) {
    if (escapes.of[static_cast<unsigned char>(text[i])]) return false;
  }
  return true;
}

void AppendScriptJsonInt(int32_t value, std::string* out) {
  char number[16];
  out->append(number, rapidjson::internal::i32toa(value, number));
}

void AppendScriptJsonDouble(double value, std::string* out) {
  AppendScriptJson(rapidjson::Value(value), out);
}

std::string JsonForScript(const rapidjson::Value& value, size_t expected_size) {
  // Written straight into the text, escaped as it goes: the data of a long unit is large.
  std::string text;
  text.reserve(std::max<size_t>(expected_size, 1 << 12));
  AppendScriptJson(value, &text);
  return text;
}

}  // namespace page_kit
}  // namespace zavenko
