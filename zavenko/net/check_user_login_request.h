// The two sign-in requests, "index.do?action=checkUserLogin" and
// "index.do?action=checkTeacherLogin". A reply counts only when the server proves it holds
// the shared cipher key by returning this very request's machine id and UUID enciphered;
// every getter checks that proof first. SaveUserInfo stores the profile in "sys.db".
//
// One object serves one sign-in (two exchanges for a token sign-in that lists accounts) on
// the thread that made it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zavenko/net/httpclient_abstract.h"
#include "zavenko/net/json_reply.h"

namespace zavenko {

class CheckUserLoginRequest : public httpclient_abstract {
 public:
  explicit CheckUserLoginRequest(const std::string& base_url);

  // `password` may be the clear text or the remembered form kept in "sys.db"; the latter is
  // deciphered before it is sent. An empty token (or type 0) is a password sign-in.
  void SetParams(const std::string& user_name, const std::string& password, bool remember_me,
                 const std::string& login_token, int token_login_type);
  std::string BuildUrl() override;

  bool CheckReply();
  // The first account of a token reply's "userList"; reads the reply into a document of its
  // own, so a second exchange on this object is still checked afresh.
  bool ParseUserList(std::string& out_username, std::string& out_pwd, std::string& out_code);

  uint64_t GetSessionKey();
  // The server's reason for a refused sign-in; no proof needed.
  std::string GetMsg();
  // "accessId@accessKey@bucket[@workDir]", deciphered, in UTF-8.
  std::string GetOssInfo();
  int GetUserId();
  std::string GetGradeName();
  std::string GetUserName();
  std::string GetArea();
  std::string GetCityId();
  int GetOrderType();
  std::string GetUserMsg();
  std::vector<std::string> GetModuleList();
  std::string GetModuleListText();
  // Inserts or updates the user's rows in "sys.db"; false (nothing written) when the reply
  // is not proven or a profile member is missing or mistyped. A remembered sign-in keeps the
  // password given to SetParams, enciphered, never the reply's copy.
  bool SaveUserInfo();

  const std::string& uuid_text() const { return uuid; }
  const std::string& machine_id() const { return machineId; }
  const std::string& login_time() const { return loginTime; }

 protected:
  // Base address, `path`, then the sign-in query.
  std::string BuildLoginUrl(const char* path);
  // The "user_info" object of a proven reply, else null.
  const rapidjson::Value* ProvenUserInfo();

  std::string userName;
  std::string pwd;
  bool rememberMe = false;
  std::string token;
  int tokenLoginType = 0;
  std::string uuid;
  std::string machineId;
  std::string loginTime;
  JsonReply document;
};

// The teacher sign-in: the same exchange on its own path; building its URL also leaves the
// request's sign and UUID with the core for later signed requests.
class CheckTeacherLoginRequest : public CheckUserLoginRequest {
 public:
  explicit CheckTeacherLoginRequest(const std::string& base_url);
  std::string BuildUrl() override;
};

// Lets the core recover a lost session key with a password sign-in of this class.
void InstallSessionRelogin();

}  // namespace zavenko
