#include "zavenko/net/settings_requests.h"

#include <limits>

#include "zavenko/net/list_table.h"
#include "zavenko/net/query_value.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/des_cipher.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

const rapidjson::Value* Typed(const rapidjson::Value* root, const char* key,
                              bool (rapidjson::Value::*is)() const) {
  const rapidjson::Value* v = JsonMember(root, key);
  return v && (v->*is)() ? v : nullptr;
}

}  // namespace

GetConfigRequest::GetConfigRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 2, 4, false) {}

std::string GetConfigRequest::BuildUrl() {
  return baseUrl + "zavInterface/config/getConfig.do?os=windows&userId=" + std::to_string(userId) +
         "&terminalType=3";
}

bool GetConfigRequest::IsObjectReply() {
  const rapidjson::Value* root = document.Root(response);
  return root && root->IsObject();
}

bool GetConfigRequest::Read(bool extended, std::string* app_id, bool* flags[4], int* types[5]) {
  if (!IsObjectReply()) return false;
  const rapidjson::Value* root = document.Root(response);
  using V = rapidjson::Value;
  const V* id = Typed(root, "xfSpeechEvaluationWindowsAppId", &V::IsString);
  const char* const kFlags[4] = {"xfSpeechEvaluationForTaskEnable",
                                 "xfSpeechEvaluationForActivityEnable",
                                 "xfSpeechEvaluationForTrainingEnable", "appEvaluationDebug"};
  const V* flag[4];
  for (int i = 0; i < 4; ++i) flag[i] = Typed(root, kFlags[i], &V::IsBool);
  const V* secret = Typed(root, "stSecretKey", &V::IsString);
  const V* app_key = Typed(root, "stAppKey", &V::IsString);
  const char* const kTypes[5] = {"evalTypeForCartoon", "evalTypeForActivity", "evalTypeForTask",
                                 "evalTypeForTraining", "evalTypeForSpecialEvent"};
  const V* type[5] = {};
  for (int i = 0; i < 5 && extended; ++i) type[i] = Typed(root, kTypes[i], &V::IsInt);
  if (!id || !flag[0] || !flag[1] || !flag[2] || !flag[3] || !secret || !app_key) return false;
  for (int i = 0; i < 5 && extended; ++i)
    if (!type[i]) return false;

  *app_id = GbkToUtf8(DecryptFromHex(std::string(id->GetString(), id->GetStringLength())));
  for (int i = 0; i < 4; ++i) *flags[i] = flag[i]->GetBool();
  for (int i = 0; i < 5 && extended; ++i) *types[i] = type[i]->GetInt();
  if (ZavRunner* runner = ZavRunner::Get()) {
    runner->SetStAppKey(std::string(app_key->GetString(), app_key->GetStringLength()));
    runner->SetStSecretKey(std::string(secret->GetString(), secret->GetStringLength()));
  }
  return true;
}

bool GetConfigRequest::GetConfig(std::string* app_id, bool* task_enable, bool* activity_enable,
                                 bool* training_enable, bool* app_evaluation_debug) {
  bool* flags[4] = {task_enable, activity_enable, training_enable, app_evaluation_debug};
  int* types[5] = {};
  return Read(false, app_id, flags, types);
}

bool GetConfigRequest::GetConfigEx(std::string* app_id, bool* task_enable, bool* activity_enable,
                                   bool* training_enable, bool* app_evaluation_debug,
                                   int* eval_type_cartoon, int* eval_type_activity,
                                   int* eval_type_task, int* eval_type_training,
                                   int* eval_type_special_event) {
  bool* flags[4] = {task_enable, activity_enable, training_enable, app_evaluation_debug};
  int* types[5] = {eval_type_cartoon, eval_type_activity, eval_type_task, eval_type_training,
                   eval_type_special_event};
  return Read(true, app_id, flags, types);
}

GetKeyWordRequest::GetKeyWordRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 6, 20, false) {}

std::string GetKeyWordRequest::BuildUrl() {
  return baseUrl + "index.do?action=getKeyWord&userId=" + std::to_string(userId);
}

bool GetKeyWordRequest::Parse() {
  if (!IsResultOk()) return false;
  const rapidjson::Value* list = JsonMember(document.Root(response), "resultList");
  ZavRunner* runner = ZavRunner::Get();
  if (!list || !list->IsArray() || !runner) return false;
  runner->ClearEvalParams();
  using V = rapidjson::Value;
  for (const auto& e : list->GetArray()) {
    const V* key_type = Typed(&e, "keyType", &V::IsString);
    const V* word = Typed(&e, "word", &V::IsString);
    const V* pv = Typed(&e, "pvValue", &V::IsNumber);
    const V* wv = Typed(&e, "wvValue", &V::IsNumber);
    const V* wc = Typed(&e, "wcValue", &V::IsNumber);
    const V* formula = Typed(&e, "formula", &V::IsString);
    // An entry without all six members has nothing reliable to score with.
    if (!key_type || !word || !pv || !wv || !wc || !formula) continue;
    std::string text(word->GetString(), word->GetStringLength());
    const std::string kind(key_type->GetString(), key_type->GetStringLength());
    const float pv_value = static_cast<float>(pv->GetDouble());
    const float wv_value = static_cast<float>(wv->GetDouble());
    const float wc_value = static_cast<float>(wc->GetDouble());
    const std::string formula_text = AnsiToUtf8(formula->GetString());
    if (text.empty() || pv_value < 0 || wv_value < 0) continue;
    if (kind == "V") {
      text = AnsiToUtf8(text);
      runner->AddEvalParamsByText(text, pv_value, wv_value, wc_value, formula_text);
    } else if (kind == "N") {
      const int64_t count = ReadLeadingInt64(text);
      if (count > 0 && count <= std::numeric_limits<int32_t>::max())
        runner->AddEvalParamsByWordCount(static_cast<int32_t>(count), pv_value, wv_value, wc_value,
                                         formula_text);
    }
  }
  return true;
}

GetPCMenuRequest::GetPCMenuRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 6, 20, false) {}

std::string GetPCMenuRequest::BuildUrl() {
  return baseUrl + "zavInterface/teacherAction/getPCMenu.do?userId=" + std::to_string(userId);
}

bool GetPCMenuRequest::HasMenu() {
  if (!loaded) {
    loaded = true;
    parsed_ok = static_cast<bool>(xml.load_buffer(response.data(), response.size()));
  }
  if (!parsed_ok) return false;
  pugi::xml_node menu = xml.document_element();
  if (std::string(menu.name()) != "menu") return false;
  for (pugi::xml_node child = menu.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return true;
  return false;
}

bool GetPCMenuRequest::GetMenu(std::string* text) {
  if (!HasMenu()) return false;
  *text = xml.document_element().text().get();
  if (text->empty()) return false;
  if (ZavRunner* runner = ZavRunner::Get()) runner->SetMenuString(*text);
  return true;
}

TeacherGetVersionRequest::TeacherGetVersionRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 2, 4, false) {}

std::string TeacherGetVersionRequest::BuildUrl() {
  return baseUrl + "zavInterface/teacherAction/getVersion.do?cityId=" + EncodeQueryValue(cityId) +
         "&username=" + EncodeQueryValue(username);
}

std::string TeacherGetVersionRequest::GetVersionInfo(std::string* remark, std::string* update_url,
                                                     bool* force_update) {
  if (!IsResultOk()) return "";
  const rapidjson::Value* root = document.Root(response);
  for (const char* key : {"versionNo", "remark", "updateUrl", "forceUpdate"})
    if (!JsonIsString(root, key)) return "";
  *remark = JsonString(root, "remark");
  *update_url = JsonString(root, "updateUrl");
  *force_update = ReadLeadingInt64(JsonString(root, "forceUpdate")) != 0;
  return JsonString(root, "versionNo");
}

GetVersionRequest::GetVersionRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 2, 4, false) {}

std::string GetVersionRequest::BuildUrl() {
  return baseUrl + "index.do?action=getVersion&client=teacher";
}

std::string GetVersionRequest::GetVersionInfo(std::string* remark, std::string* update_url,
                                              int* is_forcibly) {
  if (!IsResultOk()) return "";
  const rapidjson::Value* root = document.Root(response);
  for (const char* key : {"versionNo", "remark", "updateUrl"})
    if (!JsonIsString(root, key)) return "";
  *remark = JsonString(root, "remark");
  *update_url = JsonString(root, "updateUrl");
  const rapidjson::Value* forcibly = JsonMember(root, "isForcibly");
  if (forcibly && forcibly->IsInt()) *is_forcibly = forcibly->GetInt();
  return JsonString(root, "versionNo");
}

GetApplyRequest::GetApplyRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 2, 4, false) {}

std::string GetApplyRequest::BuildUrl() {
  return baseUrl + "zavIndex.do?action=getApply&sessionKey=" + EncodeQueryValue(sessionKey);
}

GetSpecialTrainingListRequest::GetSpecialTrainingListRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 2, 4, false) {}

std::string GetSpecialTrainingListRequest::BuildUrl() {
  return baseUrl + "zavInterface/data/getSpecialTrainingList.do?userId=" + std::to_string(userId) +
         "&bookId=" + std::to_string(bookId);
}

bool GetSpecialTrainingListRequest::GetDataJson(std::string* text) {
  if (!IsCodeOk()) return false;
  const rapidjson::Value* data = JsonMember(document.Root(response), "data");
  if (!data || !data->IsArray()) return false;
  *text = CompactJson(*document.Root(response));
  return true;
}

}  // namespace zavenko
