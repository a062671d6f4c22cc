// What the service says about itself and the signed-in user: evaluation settings, sentence
// scoring parameters, the teacher's menu, the newest client version, the user's
// applications and a book's special training list.
//
// One object per call on its caller's thread (GetConfigRequest also on the UI thread, where
// its 2 s / 4 s time-outs bound the wait). GetConfigRequest, GetKeyWordRequest and
// GetPCMenuRequest store what they read in the application core; the others hand it back.
#pragma once

#include <pugixml.hpp>
#include <string>

#include "zavenko/net/httpclient_abstract.h"
#include "zavenko/net/json_reply.h"

namespace zavenko {

class GetConfigRequest : public httpclient_abstract {
 public:
  explicit GetConfigRequest(const std::string& base_url);
  void SetUserId(int user_id) { userId = user_id; }
  std::string BuildUrl() override;
  bool IsObjectReply();
  // False, with no out value set and the stored cloud keys unchanged, when a required member
  // is missing or of another type. The cloud keys are stored as they arrive (enciphered).
  bool GetConfig(std::string* app_id, bool* task_enable, bool* activity_enable,
                 bool* training_enable, bool* app_evaluation_debug);
  // The same, also requiring the five evaluation type numbers.
  bool GetConfigEx(std::string* app_id, bool* task_enable, bool* activity_enable,
                   bool* training_enable, bool* app_evaluation_debug, int* eval_type_cartoon,
                   int* eval_type_activity, int* eval_type_task, int* eval_type_training,
                   int* eval_type_special_event);

 private:
  bool Read(bool extended, std::string* app_id, bool* flags[4], int* types[5]);
  int userId = 0;
  JsonReply document;
};

// Per-sentence and per-length scoring parameters.
class GetKeyWordRequest : public httpclient_abstract {
 public:
  explicit GetKeyWordRequest(const std::string& base_url);
  void SetUserId(int user_id) { userId = user_id; }
  std::string BuildUrl() override;
  bool IsResultOk() { return zavenko::IsResultOk(document.Root(response)); }
  // Replaces both parameter maps of the core with the reply's usable entries; an accepted
  // reply without a "resultList" array leaves them as they are and answers false.
  bool Parse();

 private:
  int userId = 0;
  JsonReply document;
};

// The teacher's menu: an XML "menu" element whose text is handed on as it is.
class GetPCMenuRequest : public httpclient_abstract {
 public:
  explicit GetPCMenuRequest(const std::string& base_url);
  void SetUserId(int user_id) { userId = user_id; }
  std::string BuildUrl() override;
  bool HasMenu();
  // The menu text; a non-empty one is also kept by the core.
  bool GetMenu(std::string* text);

 private:
  int userId = 0;
  bool loaded = false;
  bool parsed_ok = false;
  pugi::xml_document xml;
};

class TeacherGetVersionRequest : public httpclient_abstract {
 public:
  explicit TeacherGetVersionRequest(const std::string& base_url);
  void SetParams(const std::string& city_id, const std::string& user_name) {
    cityId = city_id;
    username = user_name;
  }
  std::string BuildUrl() override;
  bool IsResultOk() { return zavenko::IsResultOk(document.Root(response)); }
  // The version number, or "" (out values untouched) unless all four members are texts.
  std::string GetVersionInfo(std::string* remark, std::string* update_url, bool* force_update);

 private:
  std::string cityId, username;
  JsonReply document;
};

class GetVersionRequest : public httpclient_abstract {
 public:
  explicit GetVersionRequest(const std::string& base_url);
  std::string BuildUrl() override;
  bool IsResultOk() { return zavenko::IsResultOk(document.Root(response)); }
  // `is_forcibly` is set only when the reply carries it as an integer.
  std::string GetVersionInfo(std::string* remark, std::string* update_url, int* is_forcibly);

 private:
  JsonReply document;
};

// The caller hands the accepted reply text to the page as it is.
class GetApplyRequest : public httpclient_abstract {
 public:
  explicit GetApplyRequest(const std::string& base_url);
  void SetParam(const std::string& session_key) { sessionKey = session_key; }
  std::string BuildUrl() override;
  bool IsResultOk() { return zavenko::IsResultOk(document.Root(response)); }

 private:
  std::string sessionKey;
  JsonReply document;
};

class GetSpecialTrainingListRequest : public httpclient_abstract {
 public:
  explicit GetSpecialTrainingListRequest(const std::string& base_url);
  void SetParams(int user_id, int book_id) {
    userId = user_id;
    bookId = book_id;
  }
  std::string BuildUrl() override;
  bool IsCodeOk() { return zavenko::IsCodeOk(document.Root(response)); }
  // The whole reply as compact JSON when the code check passes and "data" is an array.
  bool GetDataJson(std::string* text);

 private:
  int userId = 0, bookId = 0;
  JsonReply document;
};

}  // namespace zavenko
