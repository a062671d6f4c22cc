// The sign-in that "JsExt.NetLogin" and "JsExt.NetLoginTeacher" share: the choice between a
// password and a token sign-in, the server's proof, the user record into "sys.db" and the
// core, "Process.LoginInfo" to the renderers, and the scoring parameters. FILE thread.
#pragma once

#include <cstdint>
#include <string>

#include "engine/browser.h"
#include "engine/values.h"

namespace zavenko {

enum class LoginKind { kUser, kTeacher };

extern const char kLoginFailed[];  // "网络连接失败"

// `args` is the checked layout [user name, password, remember, login type]. Answers the
// reply's two values: [bool signed in, message].
engine::ListValue RunNetLogin(LoginKind kind, const engine::RefPtr<engine::Browser>& browser,
                              const engine::ListValue& args);

// The login notice for the exam-lockdown program, written by RapidJSON's writer.
std::string LoginNoticeJson(int32_t user_id, const std::string& user_name, uint64_t login_time,
                            const std::string& access_id, const std::string& access_key,
                            const std::string& bucket_name, const std::string& host,
                            const std::string& work_dir, uint64_t session_key);

}  // namespace zavenko
