#include "zavenko/net/submission_requests.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "zavenko/net/activity_requests.h"
#include "zavenko/net/query_value.h"

namespace zavenko {
namespace {

// A text as a quoted JSON string, escaped as JSON requires.
std::string JsonQuoted(const std::string& text) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
  w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

void ToWireResultType(int local_type, int local_action_type, int obj_id, int* wire_type,
                      int* wire_action_type) {
  int type = local_type;
  if (local_type == 0) {
    type = local_action_type == 2 ? 8 : local_action_type == 3 ? 10 : 0;
  } else if (local_type == 1 && local_action_type == 2) {
    type = 9;
  }
  if (type == 10 && obj_id > 0) type = 11;
  *wire_type = type;
  *wire_action_type = obj_id > 0 ? 0 : 1;
}

void FromWireResultType(int wire_type, int* local_type, int* local_action_type) {
  switch (wire_type) {
    case 8:
      *local_type = 0, *local_action_type = 2;
      break;
    case 9:
      *local_type = 1, *local_action_type = 2;
      break;
    case 0:
      *local_type = 0, *local_action_type = 1;
      break;
    case 1:
      *local_type = 1, *local_action_type = 1;
      break;
    case 10:
      *local_type = 0, *local_action_type = 3;
      break;
    case 11:
      *local_type = 10, *local_action_type = 0;
      break;
    default:
      *local_type = wire_type, *local_action_type = 0;
      break;
  }
}

SendResultRequest::SendResultRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 6, 20, false) {}

void SendResultRequest::SetParams(const std::string& session_key, int obj_id, int unit_id,
                                  int local_type, int local_action_type, float score,
                                  const std::string& uuid, const std::string& task_time,
                                  int result_state, int file_no, const std::string& file_names) {
  sessionKey = session_key;
  objId = obj_id;
  unitId = unit_id;
  ToWireResultType(local_type, local_action_type, obj_id, &type, &actionType);
  fraction = score;
  UUID = uuid;
  taskTime = task_time;
  state = result_state;
  fileNo = file_no;
  files = file_names;
}

std::string SendResultRequest::BuildUrl() { return baseUrl + "index.do?action=sendResult"; }

std::string SendResultRequest::BuildPostData() {
  return "sessionKey=" + EncodeQueryValue(sessionKey) + "&objId=" + std::to_string(objId) +
         "&unitId=" + std::to_string(unitId) + "&type=" + std::to_string(type) +
         "&actionType=" + std::to_string(actionType) + "&fraction=" + FormatFraction(fraction) +
         "&UUID=" + EncodeQueryValue(UUID) + "&taskTime=" + EncodeQueryValue(taskTime) +
         "&state=" + std::to_string(state) + "&fileNo=" + std::to_string(fileNo) +
         "&files=" + EncodeQueryValue(files);
}

SendBatchResultRequest::SendBatchResultRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 6, 20, false) {}

void SendBatchResultRequest::AddResult(int unit_id, int local_type, int local_action_type,
                                       float score, const std::string& uuid,
                                       const std::string& task_time, int result_state, int file_no,
                                       const std::string& file_names) {
  BatchResultItem item;
  item.unitId = unit_id;
  ToWireResultType(local_type, local_action_type, objId, &item.type, &item.actionType);
  item.fraction = score;
  item.UUID = uuid;
  item.taskTime = task_time;
  item.state = result_state;
  item.fileNo = file_no;
  item.files = file_names;
  items.push_back(std::move(item));
}

std::string SendBatchResultRequest::BuildUrl() {
  return baseUrl + "index.do?action=sendBatchResult&sessionKey=" + EncodeQueryValue(sessionKey) +
         "&objId=" + std::to_string(objId);
}

std::string SendBatchResultRequest::ItemsJson() const {
  std::string json = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    const BatchResultItem& it = items[i];
    const std::pair<const char*, std::string> members[] = {
        {"unitId", std::to_string(it.unitId)},
        {"type", std::to_string(it.type)},
        {"actionType", std::to_string(it.actionType)},
        {"fraction", FormatFraction(it.fraction)},
        {"UUID", it.UUID},
        {"taskTime", it.taskTime},
        {"state", std::to_string(it.state)},
        {"fileNo", std::to_string(it.fileNo)},
        {"files", it.files},
    };
    json += i == 0 ? "{" : ", {";
    for (size_t m = 0; m < std::size(members); ++m) {
      if (m > 0) json += ", ";
      json += "\"" + std::string(members[m].first) + "\": " + JsonQuoted(members[m].second);
    }
    json += "}";
  }
  return json + "]";
}

std::string SendBatchResultRequest::BuildPostData() {
  return "data=" + EncodeQueryValue(ItemsJson());
}

SendPaperResultRequest::SendPaperResultRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 6, 20, false) {}

void SendPaperResultRequest::SetParams(const std::string& session_key, int paper_id,
                                       double paper_score, const std::string& part_score,
                                       const std::string& result_content,
                                       const std::string& report_content, int test_id) {
  sessionKey = session_key;
  paperId = paper_id;
  paperScore = paper_score;
  partScore = part_score;
  resultContent = result_content;
  reportContent = report_content;
  testId = test_id;
}

std::string SendPaperResultRequest::BuildUrl() {
  return baseUrl + "index.do?action=sendPaperResult";
}

std::string SendPaperResultRequest::BuildPostData() {
  return "sessionKey=" + EncodeQueryValue(sessionKey) + "&paperId=" + std::to_string(paperId) +
         "&paperScore=" + FormatFraction(paperScore) + "&partScore=" + EncodeQueryValue(partScore) +
         "&reportContent=" + EncodeQueryValue(reportContent) +
         "&resultContent=" + EncodeQueryValue(resultContent) + "&testId=" + std::to_string(testId);
}

SendSharedTrackRequest::SendSharedTrackRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 6, 20, false) {}

void SendSharedTrackRequest::SetParams(const std::string& session_key, int unit_id, int public_type,
                                       const std::string& public_name, float score,
                                       const std::string& task_time, const std::string& file_name) {
  sessionKey = session_key;
  unitId = unit_id;
  publicType = public_type;
  publicName = public_name;
  fraction = score;
  taskTime = task_time;
  file = file_name;
}

std::string SendSharedTrackRequest::BuildUrl() {
  return baseUrl + "index.do?action=sendSharedTrack&sessionKey=" + EncodeQueryValue(sessionKey) +
         "&unitId=" + std::to_string(unitId) + "&publicName=" + EncodeQueryValue(publicName) +
         "&publicType=" + std::to_string(publicType) + "&fraction=" + FormatFraction(fraction) +
         "&taskTime=" + EncodeQueryValue(taskTime) + "&file=" + EncodeQueryValue(file);
}

}  // namespace zavenko
