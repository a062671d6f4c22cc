// The senior oral test's practice units of its parts A, B and C (types 4, 5, 6) and its mock
// tests (type 7): one JSON text per opened unit or test with its neighbours in the catalogue,
// the stored result and, for a part unit, the content of its "list.xml". JSON is written with
// RapidJSON's writer and the XML read with pugixml. Runs on the caller's thread.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>

#include <cctype>
#include <pugixml.hpp>
#include <string>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_records_common.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/grade_words.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

// A unit's list is a few KiB; a larger file is not read into memory.
constexpr off_t kMaxListXmlBytes = 16 << 20;

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The explicit length keeps a NUL inside the text from ending the string early; the writer escapes
// it like other control characters.
void Text(JsonWriter& w, const std::string& text) {
  w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

// Only the three senior grades name a grade of these units; any other key lists them all.
std::string GradeName(const std::string& key) {
  // Both callers read an empty result as "no grade condition" in their catalogue query.
  return key == "g10" || key == "g11" || key == "g12" ? GradeWordOfKey(key) : std::string();
}

// "hh:mm:ss" in seconds; any other length, or digits missing, gives 0.
int32_t ClockSeconds(const std::string& text) {
  // The digit pairs start at positions 0, 3 and 6, so "00:02:05" becomes 0 * 3600 + 2 * 60 + 5 =
  // 125.
  if (text.size() != 8) return 0;
  int32_t parts[3];
  for (int i = 0; i < 3; ++i) {
    const char a = text[i * 3];
    const char b = text[i * 3 + 1];
    // isdigit is undefined for negative values, and a plain char holding a non-ASCII byte may be
    // negative; hence the casts.
    if (!std::isdigit(static_cast<unsigned char>(a)) ||
        !std::isdigit(static_cast<unsigned char>(b)))
      return 0;
    parts[i] = (a - '0') * 10 + (b - '0');
  }
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

struct PartUnits {
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
  // Types and ids stay in the order of the list and belong together by index, while a, b and c are
  // sorted by unit type.
  int32_t types[3] = {0, 0, 0};
  int32_t ids[3] = {0, 0, 0};
  bool three = false;  // the list was an array of exactly three units
};

PartUnits ReadPartUnits(const std::string& text) {
  PartUnits parts;
  rapidjson::Document doc;
  // The size may be asked only of an array, so IsArray has to come first. Any other shape returns
  // the defaults, with `three` still false.
  if (text.empty() || !ParseJsonText(text, doc) || !doc.IsArray() || doc.Size() != 3) return parts;
  parts.three = true;
  for (rapidjson::SizeType i = 0; i < 3; ++i) {
    const int32_t id = records::JsonInt(doc[i], "unitId");
    const int32_t type = records::JsonInt(doc[i], "unitType");
    parts.ids[i] = id;
    // Type 4 fills a, type 5 fills b and any other type fills c. Units 12 (type 5), 9 (type 4) and
    // 30 (type 6) give a = 9, b = 12, c = 30, while ids stays {12, 9, 30}.
    parts.types[i] = type;
    (type == 4 ? parts.a : type == 5 ? parts.b : parts.c) = id;
  }
  return parts;
}

struct StoredResult {
  std::string uuid;
  double score = 0.0;
};

// A missing table, no matching row and a database error all give an empty UUID and score 0, so the
// callers can write both JSON keys without asking whether a result exists.
StoredResult ReadResult(sql::Database* db, int32_t obj_id, int32_t unit_id, int32_t type) {
  StoredResult result;
  try {
    sql::TableHandle table(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
    if (!table.exists()) return result;
    table.open("objId ==" + std::to_string(obj_id) + " AND unitId ==" + std::to_string(unit_id) +
               " AND type ==" + std::to_string(type));
    if (table.recordCount() == 0) return result;
    sql::Record* row = table.getTopRecord();
    result.uuid = Utf8ToAnsi(row->getValue("resultUuid")->asString());
    result.score = row->getValue("fraction")->asDouble();
  } catch (const sql::Exception&) {
    // The UUID may already be set when reading the score throws; the reset prevents a UUID from
    // being returned with a score that was never read.
    result = StoredResult();
  }
  return result;
}

// pugixml answers a missing child with a null node whose text is empty, so an absent element gives
// "" and needs no check.
std::string XmlText(const pugi::xml_node& node, const char* name) {
  return Utf8ToAnsi(node.child(name).text().as_string());
}

}  // namespace

// Neighbours are looked up only for obj_id 0 and a stored result only for obj_id above 0;
// otherwise those keys carry 0 or empty text. A closed database is no error here, but a failed
// catalogue query or an unusable "list.xml" makes the whole answer "".
std::string ZavRunner::GetPartAbcUnitInfo(int32_t obj_id, int32_t unit_id, int32_t unit_type,
                                          const std::string& grade_key) {
  const std::string grade = GradeName(grade_key);
  int32_t previous = 0;
  int32_t next = 0;
  sql::Database* db = GetUserDb();
  if (obj_id == 0 && db->isOpen()) {
    try {
      sql::TableHandle table(db->getHandle(), "zav_partabccatalog", sql::zav_partabccatalog_def);
      std::string where = "unitType == " + std::to_string(unit_type);
      where += grade.empty() ? " AND isDel <> 1"
                             : " AND gradeName == '" + sql::quoteText(grade) + "' AND isDel <> 1";
      table.open(AnsiToUtf8(where));
      bool found = false;
      // Until the unit is met, `previous` follows each row passed; the first row after it becomes
      // `next` and ends the walk. With rows 3, 5, 8 and unit 5 open, previous is 3 and next is 8.
      for (int i = 0; i < table.recordCount(); ++i) {
        const int32_t id =
            static_cast<int32_t>(table.getRecord(i)->getValue("unitId")->asInteger());
        if (found) {
          next = id;
          break;
        }
        if (id == unit_id) {
          found = true;
        } else {
          previous = id;
        }
      }
    } catch (const sql::Exception&) {
      return "";
    }
    // A neighbour that is not ready becomes 0 and no farther one is tried: if 8 is not ready in
    // rows 3, 5, 8, 9, next is 0 even when 9 is.
    if (previous > 0 && !IsUnitZipFileReady(unit_type, previous)) previous = 0;
    if (next > 0 && !IsUnitZipFileReady(unit_type, next)) next = 0;
  }
  StoredResult result;
  if (obj_id > 0 && db->isOpen()) result = ReadResult(db, obj_id, unit_id, unit_type);

  const std::string units = JoinPath(GetAppDir(), kUnitZipFolder);
  if (!DirectoryExists(units)) return "";
  const std::string list_path = JoinPath(
      JoinPath(JoinPath(units, std::to_string(unit_type)), std::to_string(unit_id)), "list.xml");
  struct stat st;
  // The size is checked before load_file, which reads the whole file into memory. A file of
  // exactly 16 MiB still passes.
  if (stat(list_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxListXmlBytes)
    return "";
  pugi::xml_document doc;
  if (!doc.load_file(list_path.c_str())) return "";
  // Well-formed XML with another root gives a null node here: the texts come out empty and the
  // item array has no elements, but the answer is still complete JSON.
  const pugi::xml_node xml = doc.child("xml");

  rapidjson::StringBuffer buffer;
  JsonWriter w(buffer);
  // Every return of "" lies above this point, so no half-written JSON can leave the method.
  w.StartObject();
  w.Key("preUnitId");
  w.Int(previous);
  w.Key("nextUnitId");
  w.Int(next);
  w.Key("resultUuid");
  Text(w, result.uuid);
  w.Key("resultScore");
  // The writer emits no value for NaN or infinity, which would leave the key bare. SaveEvalScore,
  // SaveEvalScoreEx and SavePqbkScore refuse such scores before they are stored.
  w.Double(result.score);
  w.Key("xml");
  w.StartObject();
  w.Key("grade");
  Text(w, XmlText(xml, "grade"));
  w.Key("partName");
  Text(w, XmlText(xml, "partName"));
  w.Key("playUrl");
  // The file name from the XML is put behind the unit's relative folder: type 4, unit 12 and
  // "a.mp3" end in "/4/12/a.mp3".
  Text(w, std::string("../") + kUnitZipFolder + "/" + std::to_string(unit_type) + "/" +
              std::to_string(unit_id) + "/" + XmlText(xml, "playUrl"));
  w.Key("config");
  Text(w, XmlText(xml, "config"));
  w.Key("items");
  w.StartArray();
  for (pugi::xml_node item : xml.child("items").children("item")) {
    w.StartObject();
    w.Key("sid");
    w.Int(item.child("sid").text().as_int());
    w.Key("ftime");
    // The start goes out in seconds, converted from clock text, whereas "timelong" is passed on as
    // the integer it already is.
    w.Int(ClockSeconds(item.child("ftime").text().as_string()));
    w.Key("timelong");
    w.Int(item.child("timelong").text().as_int());
    w.Key("itemdata");
    Text(w, XmlText(item, "itemdata"));
    w.Key("itemWavUrl");
    w.String("");
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  w.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

// Unlike GetPartAbcUnitInfo, this needs no file of the test itself: everything comes from the
// database, and only a database error gives "". With the database closed, the JSON is complete but
// holds zeros and empty texts.
std::string ZavRunner::GetTestUnitInfo(int32_t obj_id, int32_t test_id,
                                       const std::string& grade_key) {
  const std::string grade = GradeName(grade_key);
  int32_t previous = 0;
  int32_t next = 0;
  std::string name;
  PartUnits parts;
  sql::Database* db = GetUserDb();
  if (db->isOpen()) {
    try {
      sql::TableHandle table(db->getHandle(), "zav_testcatalog", sql::zav_testcatalog_def);
      if (obj_id == 0) {
        table.open(AnsiToUtf8(grade.empty()
                                  ? std::string("isDel <> 1")
                                  : "gradeName == '" + sql::quoteText(grade) + "' AND isDel <> 1"));
        std::string previous_list;
        std::string next_list;
        bool found = false;
        for (int i = 0; i < table.recordCount(); ++i) {
          sql::Record* row = table.getRecord(i);
          const int32_t id = static_cast<int32_t>(row->getValue("testId")->asInteger());
          // The list is kept beside the id because a neighbour's units are checked only after the
          // walk has settled which rows are the neighbours.
          const std::string list = Utf8ToAnsi(row->getValue("unitList")->asString());
          if (found) {
            next = id;
            next_list = list;
            break;
          }
          if (id == test_id) {
            found = true;
            name = Utf8ToAnsi(row->getValue("testName")->asString());
            parts = ReadPartUnits(list);
          } else {
            previous = id;
            previous_list = list;
          }
        }
        // A neighbour is offered only when all its three units are on disk; one whose list
        // is not three units cannot be opened either, so it is reported as 0 too.
        auto ready = [this](const std::string& list) {
          if (list.empty()) return true;
          PartUnits units = ReadPartUnits(list);
          // The flag separates an unreadable list from one whose ids happen to be 0.
          if (!units.three) return false;
          for (int i = 0; i < 3; ++i)
            if (!IsUnitZipFileReady(units.types[i], units.ids[i])) return false;
          return true;
        };
        if (previous > 0 && !ready(previous_list)) previous = 0;
        if (next > 0 && !ready(next_list)) next = 0;
      } else {
        // Any obj_id other than 0 reads the test by its id without the isDel condition, so a
        // stored result still shows the name and units of a test since marked as deleted.
        table.open("testId == " + std::to_string(test_id));
        if (table.recordCount() > 0) {
          sql::Record* row = table.getTopRecord();
          name = Utf8ToAnsi(row->getValue("testName")->asString());
          parts = ReadPartUnits(Utf8ToAnsi(row->getValue("unitList")->asString()));
        }
      }
    } catch (const sql::Exception&) {
      return "";
    }
  }
  StoredResult result;
  // Results of mock tests are stored with the test id as unitId and 7 as type.
  if (obj_id > 0 && db->isOpen()) result = ReadResult(db, obj_id, test_id, 7);

  rapidjson::StringBuffer buffer;
  JsonWriter w(buffer);
  w.StartObject();
  w.Key("xml");
  w.StartObject();
  w.Key("grade");
  // This is the word for the caller's grade key, not the row's gradeName, so it is empty for a key
  // outside the three senior grades.
  Text(w, grade);
  w.Key("partName");
  Text(w, name);
  // The neighbours stand inside "xml" here, but at the top level in GetPartAbcUnitInfo's text; a
  // reader of both must look in both places.
  w.Key("preUnitId");
  w.Int(previous);
  w.Key("nextUnitId");
  w.Int(next);
  w.EndObject();
  w.Key("resultUuid");
  Text(w, result.uuid);
  w.Key("resultScore");
  w.Double(result.score);
  w.Key("unitId_a");
  // All three ids are 0 when the test was not found or its list is not an array of three.
  w.Int(parts.a);
  w.Key("unitId_b");
  w.Int(parts.b);
  w.Key("unitId_c");
  w.Int(parts.c);
  w.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace zavenko
