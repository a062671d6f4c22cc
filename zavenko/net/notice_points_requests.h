// The user's notices and points: the notice list merged into "zav_noticelist", the read
// mark, the points values of a set of relations cached in "zav_integrationvalue", and the
// upload of one points record as an enciphered JSON text.
//
// One object per call on its caller's thread; the database work of a Parse runs in one
// transaction on the user database, rolled back whole when the database refuses a write.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/net/httpclient_abstract.h"
#include "zavenko/net/json_reply.h"

namespace zavenko {

class GetNoticeListRequest : public httpclient_abstract {
 public:
  explicit GetNoticeListRequest(const std::string& base_url);
  void SetParams(int64_t session_key) { sessionKey = session_key; }
  std::string BuildUrl() override;
  bool IsResultOk() { return zavenko::IsResultOk(document.Root(response)); }
  // Merges the notices (a known one keeps its read and deleted marks), puts the list as
  // compact JSON into `*list_json` and answers how many stored notices are unread. 0, with
  // `*list_json` untouched, for a refused reply. A database refusal is rolled back and
  // passed on as `sql::Exception`.
  int Parse(std::string* list_json);

 private:
  int64_t sessionKey = 0;
  JsonReply document;
};

class ReadNoticeRequest : public httpclient_abstract {
 public:
  explicit ReadNoticeRequest(const std::string& base_url);
  void SetParams(int64_t session_key, int32_t msg_id) {
    sessionKey = session_key;
    msgId = msg_id;
  }
  std::string BuildUrl() override;
  bool IsResultOk() { return zavenko::IsResultOk(document.Root(response)); }

 private:
  int64_t sessionKey = 0;
  int32_t msgId = 0;
  JsonReply document;
};

class GetIntegrationValueRequest : public httpclient_abstract {
 public:
  explicit GetIntegrationValueRequest(const std::string& base_url);
  // `relation_ids`: one id, or several joined by "@".
  void SetParams(int32_t user_id, int32_t action_type, const std::string& relation_ids) {
    userId = user_id;
    actionType = action_type;
    relationIds = relation_ids;
  }
  std::string BuildUrl() override;
  bool IsCodeOk() { return zavenko::IsCodeOk(document.Root(response)); }
  // "id:value" pairs joined by ";": first the relations the server answered (its value plus
  // the points not yet uploaded, cached), then every other requested id with its pending
  // points. False when the database refuses a write.
  bool Parse(std::string* pairs);

 private:
  int32_t userId = 0, actionType = 0;
  std::string relationIds;
  JsonReply document;
};

class SendIntegrationRequest : public httpclient_abstract {
 public:
  explicit SendIntegrationRequest(const std::string& base_url);
  void SetData(const std::string& session_key, const std::string& remark, int32_t obj_id,
               double fraction, const std::string& create_time, double action_value, int32_t type);
  // The points record as JSON text, before enciphering.
  const std::string& data() const { return data_; }
  std::string BuildUrl() override;
  // 1: accepted; 0: refused; -1: no usable reply.
  int IsResultOk();

 private:
  std::string data_;
  JsonReply document;
};

}  // namespace zavenko
