#include "zavenko/bindings/login_flow.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <ctime>
#include <memory>
#include <vector>

#include "zavenko/bridge/zav_login_info.h"
#include "zavenko/net/check_user_login_request.h"
#include "zavenko/net/settings_requests.h"
#include "zavenko/runner/zav_integral.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/build_settings.h"
#include "zavenko/util/des_cipher.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

const char kLoginFailed[] = "网络连接失败";

namespace {

constexpr int kLoginNoticeId = 1;

// The single-sign-on login types each kind keeps; any other becomes 2.
int KeptLoginType(LoginKind kind, int type) {
  if (type == 2 || type == 100) return type;
  if (type == 102 && kind == LoginKind::kUser) return type;
  return 2;
}

// The host name of the object-storage endpoint setting ("https://host:port/..." -> "host").
std::string EndpointHost(const std::string& endpoint) {
  std::string host = endpoint;
  const size_t scheme = host.find("://");
  if (scheme != std::string::npos) host = host.substr(scheme + 3);
  const size_t end = host.find_first_of("/:?#");
  return end == std::string::npos ? host : host.substr(0, end);
}

engine::ListValue Answer(bool ok, const std::string& message) {
  engine::ListValue reply;
  reply.SetBool(0, ok);
  reply.SetString(1, message);
  return reply;
}

}  // namespace

std::string LoginNoticeJson(int32_t user_id, const std::string& user_name, uint64_t login_time,
                            const std::string& access_id, const std::string& access_key,
                            const std::string& bucket_name, const std::string& host,
                            const std::string& work_dir, uint64_t session_key) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
  auto text = [&w](const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
  };
  w.StartObject();
  w.Key("userId");
  w.Int(user_id);
  text("userName", user_name);
  text("loginTime", std::to_string(login_time));
  text("accessId", access_id);
  text("accessKey", access_key);
  text("bucketName", bucket_name);
  text("host", host);
  text("workDir", work_dir);
  text("timestamp", std::to_string(session_key));
  w.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

engine::ListValue RunNetLogin(LoginKind kind, const engine::RefPtr<engine::Browser>& browser,
                              const engine::ListValue& args) {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return Answer(false, kLoginFailed);
  const std::string server = runner->GetServerUrl();
  std::unique_ptr<CheckUserLoginRequest> request(kind == LoginKind::kTeacher
                                                     ? new CheckTeacherLoginRequest(server)
                                                     : new CheckUserLoginRequest(server));
  const bool remember = args.GetBool(2);
  const int login_type = KeptLoginType(kind, args.GetInt(3));

  // A token is used once, whether or not the sign-in then succeeds.
  std::string relogin_name, relogin_password;
  const std::string arg_token = runner->GetArgToken();
  const std::string dov_token = runner->GetDovToken();
  if (!arg_token.empty()) {
    request->SetParams("", "", remember, arg_token, 1);
    runner->ClearArgToken();
  } else if (!dov_token.empty()) {
    request->SetParams("", "", remember, dov_token, login_type);
    runner->ClearDovToken();
    if (kind == LoginKind::kUser && login_type == 100 && request->ExecuteGet()) {
      std::string name, pwd_hex, code;
      if (request->ParseUserList(name, pwd_hex, code)) {
        relogin_name = name;
        relogin_password = GbkToUtf8(DecryptFromHex(pwd_hex));
        request->SetParams(relogin_name, relogin_password, remember, "", 1);
      }
    }
  } else {
    relogin_name = args.GetString(0);
    relogin_password = args.GetString(1);
    request->SetParams(relogin_name, relogin_password, remember, "", 0);
  }

  if (!request->ExecuteGet()) return Answer(false, kLoginFailed);
  // The server proves the reply with this request's machine id and UUID; a proven reply
  // that names no user (an account list, a damaged profile) signs nobody in.
  const int user_id = request->CheckReply() ? request->GetUserId() : 0;
  if (user_id <= 0) {
    const std::string msg = request->GetMsg();
    return Answer(false, msg.empty() ? kLoginFailed : msg);
  }

  const std::string oss_text = request->GetOssInfo();
  std::string renderer_oss;
  if (!oss_text.empty()) {
    const std::vector<std::string> parts = SplitString(oss_text, "@", false);
    if (parts.size() == 3 || parts.size() == 4) {
      const std::string work_dir = parts.size() == 4 ? parts[3] : "";
      runner->SetOssInfo(parts[0], parts[1], parts[2], work_dir);
      renderer_oss = OssInfoTextForRenderer(parts[0], parts[2], work_dir);
    }
  }
  const std::vector<std::string> modules = request->GetModuleList();
  runner->SetUserModuleList(modules);
  runner->SetCurUserOrderType(request->GetOrderType());
  runner->SetCurUserMsg(Utf8ToAnsi(request->GetUserMsg()));

  runner->ClearUserModules();
  const uint64_t session_key = request->GetSessionKey();
  request->SaveUserInfo();
  runner->SetCurUserId(user_id);
  runner->SetSessionKey(session_key);
  runner->SetLastLoginUserId(user_id);
  runner->SetLoggedIn(true);
  // A lost session key is recovered only with this user's own password; a token sign-in
  // leaves none, so the previous account's is forgotten.
  runner->SetReloginCredentials(relogin_name, relogin_password, remember);
  if (ZavIntegral* points = ZavIntegral::Get()) points->OnUserLogin();

  runner->SetCurUserGradeName(request->GetGradeName());
  runner->SetCurUserName(request->GetUserName());
  runner->SetCurUserArea(request->GetArea());
  runner->SetCurUserCityId(request->GetCityId());
  runner->SetUserModuleList(modules);

  LoginInfoFields info;
  info.user_id = user_id;
  info.session_key = session_key;
  info.grade_name = AnsiToUtf8(runner->GetCurUserGradeName());
  info.user_name = AnsiToUtf8(runner->GetCurUserName());
  info.area = AnsiToUtf8(runner->GetCurUserArea());
  info.city_id = AnsiToUtf8(runner->GetCurUserCityId());
  info.module_list = request->GetModuleListText();
  info.order_type = runner->GetCurUserOrderType();
  info.user_msg = AnsiToUtf8(runner->GetCurUserMsg());
  info.oss_info = renderer_oss;
  // Before the reply, so the page's callback finds its renderer already knowing the user.
  PublishLoginInfo(browser, LoginInfoJson(info));

  if (kind == LoginKind::kUser) {
    const OssInfo oss = runner->GetOssInfo();
    // The channel delivers it only to a lockdown program of this same system user.
    runner->SendExamMessage(
        kLoginNoticeId,
        LoginNoticeJson(user_id, runner->GetCurUserName(),
                        static_cast<uint64_t>(std::time(nullptr)), oss.accessId, oss.accessKey,
                        oss.bucketName, EndpointHost(GetBuildSettings().oss_endpoint),
                        runner->GetAppDir(), session_key));
  }

  GetKeyWordRequest keywords(server);
  keywords.SetUserId(user_id);
  if (keywords.ExecuteGet() && keywords.IsResultOk()) keywords.Parse();
  return Answer(true, "");
}

}  // namespace zavenko
