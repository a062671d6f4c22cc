// The signed-in user's state: session key, login UUID and sign, profile texts, module masks,
// object-storage settings and scoring parameters. Each group has its own lock, held for the
// whole assignment or copy, because login handlers write while pages and workers read.
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

// Trims the caller's text in place and answers the key: the trimmed text with A-Z lowered.
std::string EvalTextKey(std::string& text) {
  TrimRight(text);
  TrimLeft(text);
  std::string key = text;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

const EvalParams& DefaultEvalParams() {
  static const EvalParams params = {0, 0, -1, std::string()};
  return params;
}

}  // namespace

bool IsDefaultEvalParams(const EvalParams& params) {
  const EvalParams& d = DefaultEvalParams();
  return params.pvValue == d.pvValue && params.wvValue == d.wvValue &&
         params.wcValue == d.wcValue && params.formula == d.formula;
}

uint64_t ZavRunner::GetSessionKey() {
  {
    ScopedLock lock(&session_key_lock_);
    if (session_key_ != 0) return session_key_;
  }
  if (!IsNetOnLine()) return 0;

  std::string user, password;
  bool remember = false;
  ReloginFunction relogin;
  {
    ScopedLock lock(&relogin_lock_);
    user = relogin_user_;
    password = relogin_password_;
    remember = relogin_remember_;
    relogin = relogin_;
  }
  // Without credentials a sign-in can only fail; nothing is sent.
  uint64_t key = 0;
  if (!user.empty() && relogin && relogin(GetServerUrl(), user, password, remember, &key)) {
    ScopedLock lock(&session_key_lock_);
    session_key_ = key;
  }
  ScopedLock lock(&session_key_lock_);
  return session_key_;
}

void ZavRunner::SetSessionKey(uint64_t key) {
  ScopedLock lock(&session_key_lock_);
  session_key_ = key;
}

void ZavRunner::SetReloginCredentials(const std::string& user_name, const std::string& password,
                                      bool remember) {
  ScopedLock lock(&relogin_lock_);
  relogin_user_ = user_name;
  relogin_password_ = password;
  relogin_remember_ = remember;
}

void ZavRunner::SetReloginFunction(ReloginFunction relogin) {
  ScopedLock lock(&relogin_lock_);
  relogin_ = std::move(relogin);
}

void ZavRunner::SetLoginUuid(const std::string& uuid) {
  ScopedLock lock(&login_lock_);
  login_uuid_ = uuid;
}

std::string ZavRunner::GetLoginUuid() const {
  ScopedLock lock(&login_lock_);
  return login_uuid_;
}

void ZavRunner::SetLoginSign(const std::string& sign) {
  ScopedLock lock(&login_lock_);
  login_sign_ = sign;
}

std::string ZavRunner::GetLoginSign() const {
  ScopedLock lock(&login_lock_);
  return login_sign_;
}

void ZavRunner::SetCurUserGradeName(const std::string& text) {
  ScopedLock lock(&profile_lock_);
  grade_name_ = text;
}

std::string ZavRunner::GetCurUserGradeName() const {
  ScopedLock lock(&profile_lock_);
  return grade_name_;
}

void ZavRunner::SetCurUserName(const std::string& text) {
  ScopedLock lock(&profile_lock_);
  user_name_ = text;
}

std::string ZavRunner::GetCurUserName() const {
  ScopedLock lock(&profile_lock_);
  return user_name_;
}

void ZavRunner::SetCurUserArea(const std::string& text) {
  ScopedLock lock(&profile_lock_);
  area_ = text;
}

std::string ZavRunner::GetCurUserArea() const {
  ScopedLock lock(&profile_lock_);
  return area_;
}

void ZavRunner::SetCurUserCityId(const std::string& text) {
  ScopedLock lock(&profile_lock_);
  city_id_ = text;
}

std::string ZavRunner::GetCurUserCityId() const {
  ScopedLock lock(&profile_lock_);
  return city_id_;
}

void ZavRunner::SetCurUserMsg(const std::string& text) {
  ScopedLock lock(&profile_lock_);
  user_msg_ = text;
}

std::string ZavRunner::GetCurUserMsg() const {
  ScopedLock lock(&profile_lock_);
  return user_msg_;
}

void ZavRunner::SetCurUserOrderType(int32_t type) {
  ScopedLock lock(&profile_lock_);
  order_type_ = type;
}

int32_t ZavRunner::GetCurUserOrderType() const {
  ScopedLock lock(&profile_lock_);
  return order_type_;
}

int ZavRunner::FileIsExist(int32_t unit_type, int32_t unit_id) {
  return IsUnitZipFileReady(unit_type, unit_id) ? 1 : 0;
}

void ZavRunner::SetOssInfo(const std::string& access_id, const std::string& access_key,
                           const std::string& bucket_name, const std::string& work_dir) {
  ScopedLock lock(&oss_lock_);
  oss_info_ = {access_id, access_key, bucket_name, work_dir};
}

OssInfo ZavRunner::GetOssInfo() const {
  ScopedLock lock(&oss_lock_);
  return oss_info_;
}

bool ZavRunner::SetUserModuleList(const std::vector<std::string>& items) {
  ScopedLock lock(&modules_lock_);
  modules_.clear();
  for (const std::string& item : items) {
    std::vector<std::string> parts = SplitString(item, "@", false);
    if (parts.size() != 2) continue;
    // The first occurrence of an id wins.
    modules_.emplace(parts[0], static_cast<int32_t>(StringToInt64(parts[1])));
  }
  return true;
}

int32_t ZavRunner::GetUserModuleMaskByMId(const std::string& module_id) const {
  ScopedLock lock(&modules_lock_);
  auto it = modules_.find(module_id);
  return it == modules_.end() ? 0 : it->second;
}

void ZavRunner::ClearUserModules() {
  ScopedLock lock(&modules_lock_);
  modules_.clear();
}

bool ZavRunner::IsRealTimeEvalMode() const {
  ScopedLock lock(&modules_lock_);
  auto m03 = modules_.find("M_03");
  if (m03 != modules_.end() && m03->second == 1) return true;
  auto m02 = modules_.find("M_02");
  return m02 != modules_.end() && m02->second == 1;
}

void ZavRunner::AddEvalParamsByText(std::string& text, float pv_value, float wv_value,
                                    float wc_value, const std::string& formula) {
  std::string key = EvalTextKey(text);
  if (key.empty()) return;
  ScopedLock lock(&eval_params_lock_);
  eval_params_by_text_[key] = {pv_value, wv_value, wc_value, formula};
}

void ZavRunner::AddEvalParamsByWordCount(int32_t count, float pv_value, float wv_value,
                                         float wc_value, const std::string& formula) {
  if (count < 1) return;
  ScopedLock lock(&eval_params_lock_);
  eval_params_by_count_[count] = {pv_value, wv_value, wc_value, formula};
}

EvalParams ZavRunner::FindEvalParamsByText(std::string& text) const {
  std::string key = EvalTextKey(text);
  if (key.empty()) return DefaultEvalParams();
  ScopedLock lock(&eval_params_lock_);
  auto it = eval_params_by_text_.find(key);
  return it == eval_params_by_text_.end() ? DefaultEvalParams() : it->second;
}

EvalParams ZavRunner::FindEvalParamsByWordCount(int32_t count) const {
  if (count < 1) return DefaultEvalParams();
  ScopedLock lock(&eval_params_lock_);
  auto it = eval_params_by_count_.find(count);
  return it == eval_params_by_count_.end() ? DefaultEvalParams() : it->second;
}

void ZavRunner::ClearEvalParams() {
  ScopedLock lock(&eval_params_lock_);
  eval_params_by_text_.clear();
  eval_params_by_count_.clear();
}

}  // namespace zavenko
