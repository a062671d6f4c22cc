/*
 * Exchanges notices and points with the service and keeps two user tables in step with the
 * replies. The order for a request is parameters, fetch, then Parse or the result check, which
 * read the stored reply. Notices are merged by msgId and the unread count is taken from the table
 * afterwards. Points values are stored as the server sent them, while points not yet uploaded are
 * added just to the returned text.
 */
#include "zavenko/net/notice_points_requests.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <set>

#include "zavenko/db/sql.h"
#include "zavenko/net/activity_requests.h"
#include "zavenko/net/list_table.h"
#include "zavenko/net/paged_list_request.h"
#include "zavenko/net/query_value.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/des_cipher.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

sql::Database* UserDb() {
  ZavRunner* runner = ZavRunner::Get();
  return runner ? runner->GetUserDb() : nullptr;
}

// A relation or action id as the service writes it: a decimal text, or a number.
bool ReadId(const rapidjson::Value& entry, const char* key, int32_t* out) {
  const rapidjson::Value* v = JsonMember(&entry, key);
  // A number outside the int32_t range is neither IsInt nor a text, so it is refused rather than
  // wrapped.
  if (v && v->IsInt()) {
    *out = v->GetInt();
    return true;
  }
  if (!v || !v->IsString()) return false;
  *out = static_cast<int32_t>(ReadLeadingInt64(v->GetString()));
  return true;
}

// The separator goes before a pair, not after it: "7:2" and then "9:4" give "7:2;9:4".
void AppendPair(std::string* pairs, const std::string& pair) {
  if (!pairs->empty()) *pairs += ";";
  *pairs += pair;
}

}  // namespace

GetNoticeListRequest::GetNoticeListRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 6, 20, false) {}

std::string GetNoticeListRequest::BuildUrl() {
  return baseUrl + "index.do?action=getNoticeList&sessionKey=" + std::to_string(sessionKey);
}

int GetNoticeListRequest::Parse(std::string* list_json) {
  if (!IsResultOk()) return 0;
  const rapidjson::Value* notices = JsonMember(document.Root(response), "noticeList");
  if (!notices || !notices->IsArray()) return 0;
  int unread = 0;
  sql::Database* db = UserDb();
  if (db && db->isOpen()) {
    {
      // The transaction has its own scope so that it has ended before the unread count is read. An
      // exception from Upsert skips commit(), and the whole merge is dropped.
      sql::Transaction transaction(*db);
      ListTable rows(*db, "zav_noticelist", sql::zav_noticelist_def);
      for (const auto& notice : notices->GetArray()) {
        const rapidjson::Value* id = JsonMember(&notice, "msgId");
        if (!id || !id->IsInt()) continue;  // without its id a notice cannot be merged
        const int32_t msg_id = id->GetInt();
        rows.Upsert(" msgId == " + std::to_string(msg_id), [&](sql::Record& row, bool inserting) {
          // The marks are set on insert only; writing them on update would turn a notice already
          // read or deleted back into an unread one.
          if (inserting) {
            row.setInteger("msgId", msg_id);
            row.setInteger("isRead", 0);
            row.setInteger("isDel", 0);
          }
          row.setString("title", EntryText(notice, "title"));
          row.setString("content", EntryText(notice, "content"));
          row.setInteger("type", EntryInt(notice, "type"));
          row.setString("sendTime", EntryText(notice, "sendTime"));
        });
      }
      transaction.commit();
    }
    // Counts the table, not the reply: with three unread notices stored earlier and two new ones
    // arriving, the answer is 5.
    sql::TableHandle table(db->getHandle(), "zav_noticelist", sql::zav_noticelist_def);
    table.open(" isRead == 0 AND isDel == 0 ");
    unread = table.recordCount();
  }
  *list_json = CompactJson(*notices);
  return unread;
}

ReadNoticeRequest::ReadNoticeRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 6, 20, false) {}

std::string ReadNoticeRequest::BuildUrl() {
  return baseUrl + "index.do?action=readNotice&sessionKey=" + std::to_string(sessionKey) +
         "&msgId=" + std::to_string(msgId);
}

GetIntegrationValueRequest::GetIntegrationValueRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 2, 4, false) {}

std::string GetIntegrationValueRequest::BuildUrl() {
  return baseUrl + "zavInterface/data/getIntegrationValue.do?userId=" + std::to_string(userId) +
         "&actionType=" + std::to_string(actionType) +
         "&relationIds=" + EncodeQueryValue(relationIds);
}

// Relations the server answered are stored and struck off the requested set, then the leftovers
// are paired with their pending points. A refused reply or a closed database skips the first step,
// so the call still answers true, with pending points for the whole set.
bool GetIntegrationValueRequest::Parse(std::string* pairs) {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return false;
  // A single id is a list of one: it gets its pending pair like any other.
  std::set<int32_t> requested;
  size_t start = 0;
  // Empty parts are dropped and repeats merge: "7@3@@7" leaves 3 and 7. After a trailing "@",
  // `start` equals the size, where substr still yields an empty text.
  while (start <= relationIds.size()) {
    const size_t at = relationIds.find('@', start);
    const std::string part = relationIds.substr(start, at == std::string::npos ? at : at - start);
    if (!part.empty()) requested.insert(static_cast<int32_t>(ReadLeadingInt64(part)));
    if (at == std::string::npos) break;
    start = at + 1;
  }

  // Collected apart from `*pairs`, so a refused write leaves the caller's text untouched.
  std::string answered;
  const rapidjson::Value* data = JsonMember(document.Root(response), "data");
  sql::Database* db = UserDb();
  if (IsCodeOk() && data && data->IsArray() && db && db->isOpen()) {
    const bool stored = StoreListPage(db, [&](sql::Database& d) {
      ListTable rows(d, "zav_integrationvalue", sql::zav_integrationvalue_def);
      for (const auto& e : data->GetArray()) {
        int32_t action = 0, relation = 0;
        const rapidjson::Value* value = JsonMember(&e, "actionValue");
        if (!ReadId(e, "actionType", &action) || !ReadId(e, "relationId", &relation) || !value ||
            !value->IsNumber())
          continue;
        // The row keeps the server's value alone: with 10 from the server and 2 pending, the text
        // carries the sum 12 while actionValue stores 10.
        const double server_value = value->GetDouble();
        AppendPair(&answered, std::to_string(relation) + ":" +
                                  FormatFraction(server_value + runner->GetPendingIntegrationValue(
                                                                    action, relation)));
        rows.Upsert("actionType == " + std::to_string(action) +
                        " and relationId == " + std::to_string(relation),
                    [&](sql::Record& row, bool inserting) {
                      if (inserting) {
                        row.setInteger("actionType", action);
                        row.setInteger("relationId", relation);
                        row.setInteger("isDel", 0);
                      }
                      row.setDouble("actionValue", server_value);
                    });
        requested.erase(relation);
      }
    });
    if (!stored) return false;
  }
  *pairs = answered;
  // The set is walked in ascending order, not as requested. These ids take the request's own
  // actionType, as no reply entry supplied one.
  for (int32_t id : requested)
    AppendPair(pairs, std::to_string(id) + ":" +
                          std::to_string(static_cast<int64_t>(
                              runner->GetPendingIntegrationValue(actionType, id))));
  return true;
}

SendIntegrationRequest::SendIntegrationRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 2, 4, false) {}

void SendIntegrationRequest::SetData(const std::string& session_key, const std::string& remark,
                                     int32_t obj_id, double fraction,
                                     const std::string& create_time, double action_value,
                                     int32_t type) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
  auto member = [&](const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
  };
  w.StartObject();
  member("sessionKey", session_key);
  member("remark", remark);
  member("objId", std::to_string(obj_id));
  member("fraction", FormatFraction(fraction));
  member("action_value", FormatFraction(action_value));
  member("createTime", create_time);
  member("type", std::to_string(type));
  w.EndObject();
  data_.assign(buffer.GetString(), buffer.GetSize());
}

// The GBK conversion has to follow the JSON building: the second byte of a GBK character can equal
// a backslash, which the writer would escape, spoiling the character.
std::string SendIntegrationRequest::BuildUrl() {
  // The whole text is enciphered, however long the remark; the cipher has no fixed buffer.
  return baseUrl + "store.do?action=sendIntegration&data=" + EncryptToHex(Utf8ToGbk(data_));
}

// A missing or non-boolean result gives -1, which counts as true in a C++ condition, so callers
// have to compare with 1.
int SendIntegrationRequest::IsResultOk() {
  const rapidjson::Value* result = JsonMember(document.Root(response), "result");
  if (!result || !result->IsBool()) return -1;
  return result->GetBool() ? 1 : 0;
}

}  // namespace zavenko
