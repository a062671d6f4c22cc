#include "zavenko/net/wordex_requests.h"

#include <rapidjson/document.h>

#include "zavenko/db/sql.h"
#include "zavenko/net/list_table.h"
#include "zavenko/net/query_value.h"
#include "zavenko/net/resource_xml.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/log_helper.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

const char kWordExLibPath[] = "/WordExLib/";
const char kWordExVersionPath[] = "/WordExLib/version.xml";

namespace {

using Allocator = rapidjson::Document::AllocatorType;

rapidjson::Value TextValue(const pugi::xml_node& parent, const char* name, Allocator& allocator) {
  const std::string text = Utf8ToAnsi(XmlText(parent, name));
  return rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

std::string LessonListJson(const pugi::xml_node& book) {
  rapidjson::Document lessons(rapidjson::kArrayType);
  Allocator& a = lessons.GetAllocator();
  for (pugi::xml_node lesson : book.child("lessonList").children("lesson")) {
    rapidjson::Value object(rapidjson::kObjectType);
    object.AddMember("lessonNo", XmlInt(lesson, "lessonNo"), a);
    object.AddMember("lessonName", TextValue(lesson, "lessonName", a), a);
    rapidjson::Value units(rapidjson::kArrayType);
    for (pugi::xml_node unit : lesson.child("unitList").children("unit")) {
      rapidjson::Value one(rapidjson::kObjectType);
      one.AddMember("unitNo", XmlInt(unit, "unitNo"), a);
      one.AddMember("unitName", TextValue(unit, "unitName", a), a);
      one.AddMember("zipFile", TextValue(unit, "zipFile", a), a);
      units.PushBack(one, a);
    }
    object.AddMember("unitList", units, a);
    lessons.PushBack(object, a);
  }
  return CompactJson(lessons);
}

// The stored version: false when there is none to compare (no row, or a NULL value), which
// means the catalogue must be fetched; an unreadable table throws.
bool StoredVersion(sql::Database& db, std::string* version) {
  sql::TableHandle table(db.getHandle(), "zav_system_ext", sql::zav_system_ext_def);
  if (!table.open()) throw sql::Exception("zav_system_ext unreadable");
  sql::Record* row = table.getTopRecord();
  if (!row) return false;
  const sql::FieldValue* value = row->getValue(std::string("wordExVerMd5"));
  if (!value || value->isNull()) return false;
  *version = Utf8ToAnsi(value->asString());
  return true;
}

}  // namespace

WordExVersionRequest::WordExVersionRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 2, 4, true) {}

std::string WordExVersionRequest::BuildUrl() {
  return JoinResourceUrl(baseUrl, kWordExVersionPath);
}

bool WordExVersionRequest::LoadXml() {
  return LoadResourceXml(*this, response, &xml_) && xml_.child("xml").child("version");
}

std::string WordExVersionRequest::GetVersion() {
  return Utf8ToAnsi(XmlText(xml_.child("xml"), "version"));
}

WordExBookCatalogRequest::WordExBookCatalogRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 6, 20, true) {}

std::string WordExBookCatalogRequest::BuildUrl() {
  return JoinResourceUrl(
      baseUrl, std::string(kWordExLibPath) + "bookCatalog@" + PercentEncode(version_) + ".xml");
}

bool WordExBookCatalogRequest::LoadXml() {
  return LoadResourceXml(*this, response, &xml_) && xml_.child("xml");
}

bool WordExBookCatalogRequest::Parse(bool clear_first) {
  if (!xml_.first_child()) return false;
  const pugi::xml_node root = xml_.child("xml");
  if (!root) return true;
  ZavRunner* runner = ZavRunner::Get();
  sql::Database* db = runner ? runner->GetSysDb() : nullptr;
  if (!db || !db->isOpen()) return true;
  // An empty catalogue is a damaged one: it must not replace the books the user has.
  if (!root.child("book")) {
    ZAV_LOG("word-exercise catalogue %s lists no book; the stored one is kept", version_.c_str());
    return false;
  }
  try {
    sql::Transaction transaction(*db);
    ListTable books(*db, "zav_wordExBookCatalog", sql::zav_wordExBookCatalog_def);
    if (clear_first) books.Clear();
    for (pugi::xml_node book : root.children("book")) {
      const int32_t book_id = XmlInt(book, "bookId");
      const std::string name = AnsiToUtf8(Utf8ToAnsi(XmlText(book, "bookName")));
      const std::string lessons = AnsiToUtf8(LessonListJson(book));
      books.Upsert("bookId == " + std::to_string(book_id), [&](sql::Record& row, bool) {
        row.setInteger("bookId", book_id);
        row.setString("bookName", name);
        row.setString("lessonList", lessons);
      });
    }
    sql::TableHandle ext(db->getHandle(), "zav_system_ext", sql::zav_system_ext_def);
    if (ext.exists()) {
      ListTable versions(*db, "zav_system_ext", sql::zav_system_ext_def);
      const std::string version = AnsiToUtf8(version_);
      // The first row holds the version; the where text selects every row, the first wins.
      versions.Upsert("", [&](sql::Record& row, bool) { row.setString("wordExVerMd5", version); });
    }
    transaction.commit();
  } catch (const sql::Exception& e) {
    ZAV_LOG("word-exercise catalogue %s not stored: %s", version_.c_str(), e.what());
    return false;
  }
  return true;
}

bool SyncWordExCatalog(const std::string& base_url) {
  WordExVersionRequest version_request(base_url);
  if (!version_request.ExecuteGet() || !version_request.LoadXml()) return false;
  const std::string version = version_request.GetVersion();
  if (version.empty()) return false;

  ZavRunner* runner = ZavRunner::Get();
  sql::Database* db = runner ? runner->GetSysDb() : nullptr;
  if (!db || !db->isOpen()) return false;
  try {
    sql::TableHandle ext(db->getHandle(), "zav_system_ext", sql::zav_system_ext_def);
    if (!ext.exists()) return false;
    std::string stored;
    if (StoredVersion(*db, &stored) && stored == version) return true;
  } catch (const sql::Exception&) {
    return false;
  }

  WordExBookCatalogRequest catalog(base_url);
  catalog.SetParam(version);
  return catalog.ExecuteGet() && catalog.LoadXml() && catalog.Parse(true);
}

}  // namespace zavenko
