// Construction, the registered instance, the start-up settings and the simple accessors.
#include "zavenko/runner/zav_runner.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "zavenko/audio/zav_recording.h"
#include "zavenko/db/database.h"
#include "zavenko/runner/zav_runner_pools.h"
#include "zavenko/util/build_settings.h"

namespace zavenko {
namespace {

// Set by the constructor and cleared by the destructor, so that a task still queued when the
// owner goes finds no instance instead of a freed one.
std::atomic<ZavRunner*> g_instance{nullptr};

}  // namespace

ZavRunner::ZavRunner()
    : sys_db_(new sql::Database()),
      pools_(new Pools()),
      time_server_(DefaultTimeServer()),
      clock_setter_(LogClockDifference) {
  g_instance = this;
}

ZavRunner::~ZavRunner() {
  // Workers that an owner left running must end before the members they use go; the
  // network checks first, while the pools they look at are still there.
  StopNetChecks();
  // The job pools stop while pools_ still points at them: a job that ends during the stop
  // removes its record through pools_, which reset() has already cleared.
  StopWavUploadPool();
  StopUnitDownloadPool();
  StopEvalPool();
  StopRecordPool();
  StopExamMsgPool();
  StopIfcDownloadPool();
  pools_.reset();
  ZavRunner* self = this;
  g_instance.compare_exchange_strong(self, nullptr);
}

ZavRunner* ZavRunner::Get() { return g_instance; }

void ZavRunner::SetAppDir(const std::string& dir) {
  app_dir_ = dir;
  // The recorder keeps its microphone settings beside the program.
  recorder_->SetProgramFolder(dir);
}

void ZavRunner::SetServerUrl(const std::string& url) { server_url_ = url; }
void ZavRunner::SetApiUrl(const std::string& url) { api_url_ = url; }
void ZavRunner::SetClientVersion(const std::string& version) { client_version_ = version; }
std::string ZavRunner::GetAppDir() const { return app_dir_; }
std::string ZavRunner::GetServerUrl() const { return server_url_; }
std::string ZavRunner::GetApiUrl() const { return api_url_; }
std::string ZavRunner::GetClientVersion() const { return client_version_; }
std::string ZavRunner::GetWebSiteUrl() const { return GetBuildSettings().web_site; }

std::string ZavRunner::GetResourceUrl() const {
  std::string work_dir = GetOssInfo().workDir;
  return work_dir.empty() ? GetServerUrl() : work_dir;
}

std::string ZavRunner::GetAccessToken() const {
  ScopedLock lock(&token_lock_);
  return access_token_;
}

bool ZavRunner::IsNetOnLine() {
  ScopedLock lock(&online_lock_);
  return online_;
}

void ZavRunner::SetNetOnLine(bool online) {
  ScopedLock lock(&online_lock_);
  online_ = online;
}

std::string ZavRunner::GetXfAppId() const {
  ScopedLock lock(&config_lock_);
  return xf_app_id_;
}

void ZavRunner::SetXfAppId(const std::string& id) {
  ScopedLock lock(&config_lock_);
  xf_app_id_ = id;
}

std::string ZavRunner::GetStEvalResult() const {
  ScopedLock lock(&config_lock_);
  return st_eval_result_;
}

void ZavRunner::SetStEvalResult(const std::string& result) {
  ScopedLock lock(&config_lock_);
  st_eval_result_ = result;
}

std::string ZavRunner::GetStAppKey() const {
  ScopedLock lock(&config_lock_);
  return st_app_key_;
}

void ZavRunner::SetStAppKey(const std::string& key) {
  ScopedLock lock(&config_lock_);
  st_app_key_ = key;
}

std::string ZavRunner::GetStSecretKey() const {
  ScopedLock lock(&config_lock_);
  return st_secret_key_;
}

void ZavRunner::SetStSecretKey(const std::string& key) {
  ScopedLock lock(&config_lock_);
  st_secret_key_ = key;
}

void ZavRunner::SetNewVersionInfo(bool has_new_version, const std::string& version_no,
                                  const std::string& version_remark) {
  ScopedLock lock(&config_lock_);
  has_new_version_ = has_new_version;
  version_no_ = version_no;
  version_remark_ = version_remark;
}

bool ZavRunner::HasNewVersion() const {
  ScopedLock lock(&config_lock_);
  return has_new_version_;
}

std::string ZavRunner::GetNewVersionInfo() const {
  ScopedLock lock(&config_lock_);
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key("versionNo");
  writer.String(version_no_.c_str(), static_cast<rapidjson::SizeType>(version_no_.size()));
  writer.Key("versionRemark");
  writer.String(version_remark_.c_str(), static_cast<rapidjson::SizeType>(version_remark_.size()));
  writer.EndObject();
  return buffer.GetString();
}

bool ZavRunner::OfferNewVersion(bool force, const std::string& version,
                                const std::string& update_url, const std::string& remark) {
  return update_checker_ && update_checker_->OfferNewVersion(force, version, update_url, remark);
}

void ZavRunner::CheckUpdateWithoutUi() {
  if (HasNewVersion() && update_checker_) update_checker_->CheckUpdateWithoutUi();
}

}  // namespace zavenko
