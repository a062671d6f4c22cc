// Results the user produced offline, handed to the service: one practice result, the ready
// results of one homework task as one batch, the score record of an exam paper, and the
// publication of a dubbing. Also the result type codes on the wire, both ways.
//
// One object per submission on its caller's thread; none touches a database.
#pragma once

#include <string>
#include <vector>

#include "zavenko/net/httpclient_abstract.h"
#include "zavenko/net/json_reply.h"

namespace zavenko {

// The local (type, action type) pair of a result as the service codes it for a result of
// homework task `obj_id` (0 or less: free practice).
void ToWireResultType(int local_type, int local_action_type, int obj_id, int* wire_type,
                      int* wire_action_type);
// The local pair a wire type code of the service's result list stands for.
void FromWireResultType(int wire_type, int* local_type, int* local_action_type);

class SendResultRequest : public httpclient_abstract {
 public:
  explicit SendResultRequest(const std::string& base_url);
  // `type` and `action_type` are the local codes.
  void SetParams(const std::string& session_key, int obj_id, int unit_id, int type, int action_type,
                 float fraction, const std::string& uuid, const std::string& task_time, int state,
                 int file_no, const std::string& files);
  std::string BuildUrl() override;
  std::string BuildPostData() override;
  bool IsResultOk() { return zavenko::IsResultOk(document.Root(response)); }

 private:
  std::string sessionKey;
  int objId = 0, unitId = 0, type = 0, actionType = 0;
  float fraction = 0;
  std::string UUID, taskTime;
  int state = 0, fileNo = 0;
  std::string files;
  JsonReply document;
};

struct BatchResultItem {
  int unitId = 0, type = 0, actionType = 0;  // wire codes
  float fraction = 0;
  std::string UUID, taskTime;
  int state = 0, fileNo = 0;
  std::string files;
};

class SendBatchResultRequest : public httpclient_abstract {
 public:
  explicit SendBatchResultRequest(const std::string& base_url);
  void SetParams(const std::string& session_key, int obj_id) {
    sessionKey = session_key;
    objId = obj_id;
  }
  // Local codes in; mapped for the task given to SetParams, which comes first.
  void AddResult(int unit_id, int type, int action_type, float fraction, const std::string& uuid,
                 const std::string& task_time, int state, int file_no, const std::string& files);
  std::string BuildUrl() override;
  std::string BuildPostData() override;
  bool IsResultOk() { return zavenko::IsResultOk(document.Root(response)); }
  // The JSON text of the items, before it is encoded into the body.
  std::string ItemsJson() const;

 private:
  std::string sessionKey;
  int objId = 0;
  std::vector<BatchResultItem> items;
  JsonReply document;
};

class SendPaperResultRequest : public httpclient_abstract {
 public:
  explicit SendPaperResultRequest(const std::string& base_url);
  void SetParams(const std::string& session_key, int paper_id, double paper_score,
                 const std::string& part_score, const std::string& result_content,
                 const std::string& report_content, int test_id);
  std::string BuildUrl() override;
  std::string BuildPostData() override;
  bool IsResultOk() { return zavenko::IsResultOk(document.Root(response)); }

 private:
  std::string sessionKey, partScore, resultContent, reportContent;
  int paperId = 0, testId = 0;
  double paperScore = 0;
  JsonReply document;
};

class SendSharedTrackRequest : public httpclient_abstract {
 public:
  explicit SendSharedTrackRequest(const std::string& base_url);
  void SetParams(const std::string& session_key, int unit_id, int public_type,
                 const std::string& public_name, float fraction, const std::string& task_time,
                 const std::string& file);
  std::string BuildUrl() override;
  bool IsResultOk() { return zavenko::IsResultOk(document.Root(response)); }

 private:
  std::string sessionKey, publicName, taskTime, file;
  int unitId = 0, publicType = 0;
  float fraction = 0;
  JsonReply document;
};

}  // namespace zavenko
