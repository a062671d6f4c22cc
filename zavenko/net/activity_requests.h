// The speaking contests ("activities"): the lists of current and past contests, the details
// of their stages, and the upload of one contest result.
//
// The four GET classes are plain requests: no proof headers, and the reply stays UTF-8 as the
// activity server sends it. Its texts are parsed as they are (the JSON parser decodes any
// \u escape itself), so an escaped quotation mark stays part of its text. Each object serves
// one exchange on its caller's thread; Parse writes the signed-in user's database.
#pragma once

#include <string>

#include "zavenko/net/httpclient_abstract.h"
#include "zavenko/net/json_reply.h"

namespace zavenko {

// Lists of contests, one row per pair of activity and stage.
class ActivityListRequestBase : public httpclient_abstract {
 public:
  void SetParams(int user_id, int belong_type) {
    userId = user_id;
    belongType = belong_type;
  }
  // The reply is a JSON array.
  bool IsArrayReply();

 protected:
  explicit ActivityListRequestBase(const std::string& base_url);
  // Writes the reply's entries from last to first, so that of two entries with one key the
  // first in the reply is kept. `history` chooses the past-contest tables and key.
  bool ParseInto(bool history, bool clear_first);

  int userId = 0;
  int belongType = 0;
  JsonReply document;
};

// Contests open now, into "zav_activitylist" (key: activity and stage).
class GetActivityHomeRequest : public ActivityListRequestBase {
 public:
  explicit GetActivityHomeRequest(const std::string& base_url);
  std::string BuildUrl() override;
  // `clear_first` also empties "zav_activitystageinfo". False, with nothing written, when
  // the reply is no array, no user database is open, or the database refuses a write.
  bool Parse(bool clear_first) { return ParseInto(false, clear_first); }
};

// Past contests, into "zav_activityhistorylist" (key: stage); a new row's isJoined says
// whether the user took part.
class GetActivityHistoryRequest : public ActivityListRequestBase {
 public:
  explicit GetActivityHistoryRequest(const std::string& base_url);
  std::string BuildUrl() override;
  bool Parse(bool clear_first) { return ParseInto(true, clear_first); }
};

// Stage details, one row per stage id.
class ActivityStageRequestBase : public httpclient_abstract {
 public:
  bool IsArrayReply();

 protected:
  explicit ActivityStageRequestBase(const std::string& base_url);
  bool ParseInto(bool history, bool clear_first);

  std::string stageIdText;
  JsonReply document;
};

// Stages of current contests, into "zav_activitystageinfo"; `several` sends a
// comma-separated list under "stageIds".
class GetActivityListStageRequest : public ActivityStageRequestBase {
 public:
  explicit GetActivityListStageRequest(const std::string& base_url);
  void SetParams(const std::string& stage_ids, bool several_ids) {
    stageIdText = stage_ids;
    several = several_ids;
  }
  std::string BuildUrl() override;
  bool Parse(bool clear_first) { return ParseInto(false, clear_first); }

 private:
  bool several = false;
};

// One stage of a past contest, into "zav_activityhistorystageinfo".
class GetActivityHistoryStageRequest : public ActivityStageRequestBase {
 public:
  explicit GetActivityHistoryStageRequest(const std::string& base_url);
  void SetParam(const std::string& stage_id) { stageIdText = stage_id; }
  std::string BuildUrl() override;
  bool Parse(bool clear_first) { return ParseInto(true, clear_first); }
};

// One contest result, posted as a form.
class SendActivityResultRequest : public httpclient_abstract {
 public:
  explicit SendActivityResultRequest(const std::string& base_url);
  void SetParams(const std::string& session_key, int activity_id, int stage_id, int res_group_id,
                 int res_id, int type, int action_type, float fraction, const std::string& uuid,
                 const std::string& task_time, int state, int file_no, const std::string& files);
  std::string BuildUrl() override;
  std::string BuildPostData() override;
  bool IsResultOk() { return zavenko::IsResultOk(document.Root(response)); }

 private:
  std::string sessionKey;
  int activityId = 0, stageId = 0, resGroupId = 0, resId = 0, type = 0, actionType = 0;
  float fraction = 0;
  std::string UUID, taskTime;
  int state = 0, fileNo = 0;
  std::string files;
  JsonReply document;
};

// A float as the service's forms carry it: at most six significant digits, no trailing
// zeros (85.5, 100, 92.3333).
std::string FormatFraction(double value);

}  // namespace zavenko
