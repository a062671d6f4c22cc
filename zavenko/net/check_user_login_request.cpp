#include "zavenko/net/check_user_login_request.h"

#include <ctime>
#include <limits>

#include "zavenko/db/record.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/sql.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/net/query_value.h"
#include "zavenko/runner/zav_password_store.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/des_cipher.h"
#include "zavenko/util/machine_id.h"
#include "zavenko/util/string_util.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace {

std::string LocalTime14() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return FormatTimestamp14(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, local.tm_sec);
}

// The ids the service hands out are used locally as 32-bit numbers; one that does not fit
// would land on another user's rows, so it is not accepted at all. Nor is 0, which stands
// for "no user" everywhere in the program.
bool UserIdOf(const rapidjson::Value* user_info, int* id) {
  const rapidjson::Value* v = JsonMember(user_info, "userId");
  if (!v || !v->IsUint64() || v->GetUint64() == 0 ||
      v->GetUint64() > static_cast<uint64_t>(INT32_MAX))
    return false;
  *id = static_cast<int>(v->GetUint64());
  return true;
}

}  // namespace

CheckUserLoginRequest::CheckUserLoginRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 6, 20, false),
      uuid(NewRequestUuid()),
      machineId(GetMachineId()),
      loginTime(LocalTime14()) {}

void CheckUserLoginRequest::SetParams(const std::string& user_name, const std::string& password,
                                      bool remember_me, const std::string& login_token,
                                      int token_login_type) {
  userName = user_name;
  pwd = password;
  rememberMe = remember_me;
  token = login_token;
  tokenLoginType = token_login_type;
}

std::string CheckUserLoginRequest::BuildLoginUrl(const char* path) {
  const std::string stamp = EncryptToHex(loginTime);
  std::string url = baseUrl + path;
  if (token.empty() || tokenLoginType == 0) {
    std::string clear = pwd;
    // A remembered password arrives in its stored form; a damaged one is sent as nothing,
    // so the sign-in fails instead of sending the stored text.
    if (IsRememberedPasswordForm(pwd) && !DecipherRememberedPassword(pwd, &clear)) clear.clear();
    url += "&userName=" + EncodeQueryValue(userName) + "&pwd=" + EncodeQueryValue(clear) +
           "&MACHINEID=" + EncodeQueryValue(machineId) + "&TIMESTAMP=" + stamp + "&UUID=" + uuid +
           "&clientVer=20&loginType=0";
  } else {
    url += "&userName=&pwd=&MACHINEID=" + EncodeQueryValue(machineId) + "&TIMESTAMP=" + stamp +
           "&UUID=" + uuid + "&clientVer=20&token=" + EncodeQueryValue(token) +
           (tokenLoginType == 1 ? "&loginType=1" : "&loginType=2");
  }
  return url;
}

std::string CheckUserLoginRequest::BuildUrl() {
  return BuildLoginUrl("index.do?action=checkUserLogin");
}

bool CheckUserLoginRequest::CheckReply() {
  const rapidjson::Value* root = document.Root(response);
  if (!IsResultOk(root) || !JsonIsString(root, "checkCode")) return false;
  const std::string code = DecryptFromHex(JsonString(root, "checkCode"));
  if (code.empty()) return false;
  const std::vector<std::string> parts = SplitString(code, "@", true);
  return parts.size() == 2 && parts[0] == machineId && parts[1] == uuid;
}

bool CheckUserLoginRequest::ParseUserList(std::string& out_username, std::string& out_pwd,
                                          std::string& out_code) {
  JsonReply own;
  const rapidjson::Value* root = own.Root(response);
  const rapidjson::Value* list = JsonMember(root, "userList");
  if (!IsResultOk(root) || !list || !list->IsArray() || list->Empty()) return false;
  const rapidjson::Value& first = (*list)[0];
  if (JsonIsString(&first, "username")) out_username = JsonString(&first, "username");
  if (JsonIsString(&first, "pwd")) out_pwd = JsonString(&first, "pwd");
  if (JsonIsString(&first, "code")) out_code = JsonString(&first, "code");
  return true;
}

uint64_t CheckUserLoginRequest::GetSessionKey() {
  if (!CheckReply()) return 0;
  const rapidjson::Value* v = JsonMember(document.Root(response), "sessionKey");
  return v && v->IsUint64() ? v->GetUint64() : 0;
}

std::string CheckUserLoginRequest::GetMsg() {
  const rapidjson::Value* root = document.Root(response);
  const rapidjson::Value* result = JsonMember(root, "result");
  if (!result || !result->IsBool() || result->GetBool()) return "";
  return JsonString(root, "msg");
}

std::string CheckUserLoginRequest::GetOssInfo() {
  if (!CheckReply() || !JsonIsString(document.Root(response), "oss_info")) return "";
  return GbkToUtf8(DecryptFromHex(JsonString(document.Root(response), "oss_info")));
}

const rapidjson::Value* CheckUserLoginRequest::ProvenUserInfo() {
  if (!CheckReply()) return nullptr;
  const rapidjson::Value* info = JsonMember(document.Root(response), "user_info");
  return info && info->IsObject() ? info : nullptr;
}

int CheckUserLoginRequest::GetUserId() {
  int id = 0;
  return UserIdOf(ProvenUserInfo(), &id) ? id : 0;
}

std::string CheckUserLoginRequest::GetGradeName() {
  return JsonString(ProvenUserInfo(), "gradeName");
}
std::string CheckUserLoginRequest::GetUserName() {
  return JsonString(ProvenUserInfo(), "username");
}
std::string CheckUserLoginRequest::GetArea() { return JsonString(ProvenUserInfo(), "area"); }
std::string CheckUserLoginRequest::GetCityId() { return JsonString(ProvenUserInfo(), "cityId"); }

int CheckUserLoginRequest::GetOrderType() {
  const int64_t v = ReadLeadingInt64(JsonString(ProvenUserInfo(), "orderType"));
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

std::string CheckUserLoginRequest::GetUserMsg() {
  const rapidjson::Value* info = ProvenUserInfo();
  if (!JsonIsString(info, "userMsg")) return "";
  return GbkToUtf8(DecryptFromHex(JsonString(info, "userMsg")));
}

std::vector<std::string> CheckUserLoginRequest::GetModuleList() {
  return SplitString(GetModuleListText(), ",", false);
}

std::string CheckUserLoginRequest::GetModuleListText() {
  return JsonString(ProvenUserInfo(), "moduleList");
}

bool CheckUserLoginRequest::SaveUserInfo() {
  const rapidjson::Value* info = ProvenUserInfo();
  int user_id = 0;
  if (!info || !UserIdOf(info, &user_id)) return false;
  static const char* const kTexts[] = {"username",  "userNames", "pwd",      "picurl",
                                       "gradeName", "area",      "className"};
  std::string values[7];
  for (int i = 0; i < 7; ++i) {
    if (!JsonIsString(info, kTexts[i])) return false;
    values[i] = JsonString(info, kTexts[i]);
  }
  Trim(values[5]);
  // "sys.db" lies beside the pages: a password is kept only when the user asked for it,
  // and then only in the installation's enciphered form. It is the password this sign-in
  // sent (a remembered one is already in that form), never the server's copy in the reply;
  // a token sign-in sent none and keeps none.
  const bool password_sign_in = token.empty() || tokenLoginType == 0;
  if (!rememberMe || !password_sign_in || pwd.empty())
    values[2].clear();
  else
    values[2] = IsRememberedPasswordForm(pwd) ? pwd : EncipherRememberedPassword(pwd);

  ZavRunner* runner = ZavRunner::Get();
  sql::Database* db = runner ? runner->GetSysDb() : nullptr;
  if (!db || !db->isOpen()) return false;
  try {
    // The account row and its extension row are written together or not at all.
    sql::Transaction transaction(*db);
    const std::string where = "userId == " + std::to_string(user_id);
    sql::TableHandle users(db->getHandle(), "zav_user", sql::zav_user_def);
    users.open(where);
    sql::Record* row = users.getRecord(0);
    sql::Record fresh(users.fields());
    const bool is_new = row == nullptr;
    if (is_new) row = &fresh;
    for (int i = 0; i < 7; ++i) row->setString(kTexts[i], AnsiToUtf8(values[i]));
    row->setBool("isRememberMe", rememberMe);
    if (is_new) {
      row->setInteger("userId", user_id);
      row->setInteger("curBookId", 0);
      for (const char* stamp :
           {"taskListTimeStamp", "taskRemarkTimeStamp", "resultListTimeStamp",
            "bookCatalogTimeStamp", "partAbcCatalogTimeStamp", "testCatalogTimeStamp",
            "evaluationTimeStamp", "testHistoryTimeStamp"})
        row->setString(stamp, "");
      if (!users.addRecord(row)) return false;
    } else if (!users.updateRecord(row)) {
      return false;
    }

    sql::TableHandle ext(db->getHandle(), "zav_user_ext", sql::zav_user_ext_def);
    ext.open(where);
    if (ext.recordCount() == 0) {
      sql::Record ext_row(ext.fields());
      ext_row.setInteger("userId", user_id);
      ext_row.setInteger("curBookExtId", 0);
      ext_row.setInteger("curBookPhonicsId", 0);
      ext_row.setString("filmTrackCatalogTimeStamp", "");
      ext_row.setString("filmSharedTrackTimeStamp", "");
      if (!ext.addRecord(&ext_row)) return false;
    }
    transaction.commit();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

CheckTeacherLoginRequest::CheckTeacherLoginRequest(const std::string& base_url)
    : CheckUserLoginRequest(base_url) {}

std::string CheckTeacherLoginRequest::BuildUrl() {
  // The sign of later signed requests: an empty token, "@3@2.0@", the time, "@", the UUID.
  const std::string sign = EncryptToHex("@3@2.0@" + loginTime + "@" + uuid);
  if (ZavRunner* runner = ZavRunner::Get()) {
    runner->SetLoginSign(sign);
    runner->SetLoginUuid(uuid);
  }
  return BuildLoginUrl("index.do?action=checkTeacherLogin");
}

void InstallSessionRelogin() {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return;
  runner->SetReloginFunction([](const std::string& server_url, const std::string& user_name,
                                const std::string& password, bool remember, uint64_t* session_key) {
    CheckUserLoginRequest request(server_url);
    request.SetParams(user_name, password, remember, "", 0);
    if (!request.ExecuteGet() || !request.CheckReply()) return false;
    if (session_key) *session_key = request.GetSessionKey();
    return true;
  });
}

}  // namespace zavenko
