// The `app` extension: its text, the dispatch of the natives and the message natives. The
// other natives are in zav_app_natives.
#include "zavenko/bridge/zav_app_extension.h"

#include <algorithm>
#include <cstring>

#include "engine/process_message.h"
#include "engine/program_page.h"
#include "zavenko/bridge/zav_app_natives.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

using engine::Browser;
using engine::JsContext;
using engine::JsValue;
using engine::JsValueList;
using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;
using engine::ValueType;

const char kAppExtensionName[] = "v8/app";
const char kInvalidMethodArguments[] = "Invalid method arguments";

// The order is the order of the text; the parameter names are part of the pages' interface.
const AppNative kAppNatives[] = {
    {"sendMessage", "name, arguments"},
    {"setMessageCallback", "name, callback"},
    {"removeMessageCallback", "name"},
    {"isNetOnLine", ""},
    {"hasNewVersion", ""},
    {"userLogout", ""},
    {"getClientVersion", ""},
    {"getLoginInfo", ""},
    {"getCurUserId", ""},
    {"getCurUserGradeName", ""},
    {"getCurUserInfo", ""},
    {"getCurUserOrderType", ""},
    {"fileIsExist", "unitType, unitId"},
    {"getCurUserMsg", ""},
    {"getNewVersionInfo", ""},
    {"checkUpdateWithoutUi", ""},
    {"setWndMin", ""},
    {"setWndDestroy", ""},
    {"getTaskListNum", ""},
    {"getTaskHistoryListNum", ""},
    {"getUserMsgNum", ""},
    {"sendExamMessage", "msgId, examMsg"},
    {"getPartAbcUnitInfo", "objId, unitId, unitType, grade"},
    {"setUserCurBook", "bookId"},
    {"getUserCurBook", ""},
    {"setUserCurBookExt", "bookExtId"},
    {"getUserCurBookExt", ""},
    {"setUserCurBookPhonics", "bookPhonicsId"},
    {"getUserCurBookPhonics", ""},
    {"setUserCurBookExercise", "bookExerciseId"},
    {"getUserCurBookExercise", ""},
    {"getUserModuleMaskByMId", "mId"},
    {"isRealTimeEvalMode", ""},
    {"createUuid", ""},
    {"saveIntegrationValue", "actionType, relationId, level, fraction"},
    {"saveEvalScore", "resultUuid, objId, unitId, unitType, actionType, score, state, fileNo"},
    {"saveEvalScoreEx",
     "resultUuid, objId, unitId, unitType, actionType, score, state, fileNo, sendData"},
    {"savePqbkScore",
     "resultUuid, objId, unitId, unitType, actionType, score, state, fileNo, sendData"},
    {"submitTask", "taskId"},
    {"submitActivityTask", "activityId, stageId, resGroupId"},
    {"getNextUploadResultWav", "preFinishedResultWav"},
    {"getNextUploadResultWavJson", "uploadId, preFinishedResultWav"},
    {"loadUnitTypeContentMap", ""},
    {"isUnitZipFileReady", "unitType, unitId"},
    {"isDubbingFileReady", "mp3File"},
    {"uploadWavFile", "uploadId, wavFile, callback"},
    {"clearUnitZipFileMap", ""},
    {"downloadUnitZipFile", "unitType, unitId, remotePath, callback"},
    {"downloadUnitZipFileEx", "unitType, unitId, remotePath, paras_ext, callback"},
    {"RemoveAllUzfDownloadCallback", ""},
    {"RemoveUzfDownloadCallback", "unitType, unitId, dl_handle"},
    {"isNeedSettingMicrophone", ""},
    {"setMicrophoneVolume", "micVolume"},
    {"changeMicrophone", "isDefaultDevice, deviceIndex, deviceName"},
    {"loadMicrophoneInfo", ""},
    {"setMicrophoneProcess", "useMme, processAgc, processEcho, processNs"},
    {"saveMicrophoneInfo", ""},
    {"getInputLatency", ""},
    {"startRecording", "recordSecond, callback"},
    {"stopRecording", "recordSecond"},
    {"NewPlayList", "playListName, clonedPlayListId"},
    {"AddWavToPlayList", "playListId, unitId, unitType, wavUrl"},
    {"JoinWavFiles", "unitId, unitType, fileList, destFile"},
    {"DelPlayList", "playListId"},
    {"DelWavFromPlayList", "keyId"},
    {"RenamePlayList", "playListId, playlistName"},
    {"ClearPlayList", "playListId"},
    {"PublishDubbingData", "unitId, publicName, publicType, mp3File, fraction"},
    {"UpdatePublishDubbingData", "unitId, publicName, publicType"},
    {"getArgToken", ""},
    {"getDovToken", ""},
    {"getSessionKey", ""},
    {"getInnerTplFmtHtml", "unitId, unitType"},
    {"getInnerTplFmtHtml_L2", "unitId, clauseId, unitType"},
    {"getActivityInnerTplFmtHtml", "fileId"},
    {"getActivityInnerTplFmtHtml_L2", "fileId, clauseId"},
    {"Base64encode", "str"},
    {"Base64decode", "str"},
    {"hitCountLstLibItem", "libItemID"},
    {"hitCountLexLibItem", "libItemID"},
    {"hitCountGramLibItem", "libItemID"},
    {"isWordExUnitZipFileReady", "dlZipPath"},
    {"getNeedDownloadLstLibsInfo", ""},
    {"getNeedDownloadLstItemsInfo", ""},
    {"getLstlibItemsCountForUser", ""},
    {"getNeedDownloadLexLibsInfo", ""},
    {"getNeedDownloadLexItemsInfo", ""},
    {"getLexlibItemsCountForUser", ""},
    {"getNeedDownloadGramLibsInfo", ""},
    {"getNeedDownloadGramItemsInfo", ""},
    {"getGramlibItemsCountForUser", ""},
    {"sendEvaluationScore", "paperId, paperScore, evalScore, evalScoreDetail, reportContent"},
    {"sendEvaluationScoreEx",
     "testId, paperId, paperScore, evalScore, evalScoreDetail, reportContent, resultContent, "
     "answer"},
    {"alreadyShowAnswerTips", ""},
    {"isShowListentestTips", ""},
    {"alreadyShowListentestTips", ""},
    {"isShowTestHistoryTips", ""},
    {"alreadyShowTestHistoryTips", ""},
    {"isShowTestVoiceTips", ""},
    {"alreadyShowTestVoiceTips", ""},
    {"alreadyShowPqbkOperationTip", ""},
    {"alreadyOnceExitTest", "testId, paperId"},
    {"updateAnswerStr", "testId, paperId, answerStr, resultContent"},
    {"updateAnswerStrByActivity", "testId, paperId, answerStr, resultContent"},
    {"clearResourceAndRecord", ""},
    {"isShowTestingJump", "testId"},
    {"alreadyTestingOnce", "testId"},
    {"checkHasPqbk", ""},
    {"unreadNotice", ""},
    {"setReadNotice", "noticeId"},
    {"setUserJoined", "activityId, stageId"},
    {"hasActivity", "activityId, stageId"},
    {"addTrainSpecial", "unitId, doneNum"},
    {"getTaskUploadStatus", "taskId"},
    {"getApiUrl", ""},
    {"getServerUrl", ""},
};
const size_t kAppNativeCount = sizeof(kAppNatives) / sizeof(kAppNatives[0]);

namespace {

const char kSaveAudio[] = "JsExt.SaveAudio";

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string BuildText() {
  std::string text = "var app;if (!app)  app = {};(function() {";
  for (size_t i = 0; i < kAppNativeCount; ++i) {
    const std::string name = kAppNatives[i].name;
    const std::string params = kAppNatives[i].params;
    text += "  app." + name + " = function(" + params + ") {    native function " + name +
            "();    return " + name + "(" + params + ");  };";
  }
  text += "})();";
  return text;
}

}  // namespace

const std::string& AppExtensionText() {
  static const std::string* text = new std::string(BuildText());
  return *text;
}

bool IsProgramPageUrl(const std::string& url) { return engine::IsProgramPage(url); }

// ---- conversions ---------------------------------------------------------------------------

bool V8ValueToListItem(ListValue* list, size_t index, const RefPtr<JsValue>& value,
                       engine::MessageBudget* budget, int depth) {
  if (!value) return true;
  if (value->IsArray()) {
    ListValue nested;
    if (!V8ArrayToList(value, &nested, budget, depth + 1)) return false;
    list->SetList(index, nested);
  } else if (value->IsString()) {
    const std::string text = value->GetStringValue();
    if (!budget->Text(text)) return false;
    list->SetString(index, text);
  } else if (value->IsBool()) {
    list->SetBool(index, value->GetBoolValue());
  } else if (value->IsInt()) {
    list->SetInt(index, value->GetIntValue());
  } else if (value->IsDouble()) {
    list->SetDouble(index, value->GetDoubleValue());
  }
  return true;
}

bool V8ArrayToList(const RefPtr<JsValue>& source, ListValue* target, engine::MessageBudget* budget,
                   int depth) {
  if (!source || !source->IsArray() || !target || !budget) return false;
  const int length = std::max(0, source->GetArrayLength());
  // Counted before any entry is read: a page's million entries cost one look at the length.
  if (!budget->List(static_cast<size_t>(length), depth)) return false;
  target->SetSize(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    if (!V8ValueToListItem(target, static_cast<size_t>(i), source->GetValue(i), budget, depth))
      return false;
  }
  return true;
}

namespace {

// Natives take texts at the top level only; a message's nested texts are checked as it is
// converted.
bool HoldsTextWithNul(const JsValueList& args) {
  for (const RefPtr<JsValue>& a : args) {
    if (a && a->IsString() && a->GetStringValue().find('\0') != std::string::npos) return true;
  }
  return false;
}

}  // namespace

// ---- the handler ---------------------------------------------------------------------------

bool AppExtensionHandler::Execute(const std::string& name, RefPtr<JsValue> object,
                                  const JsValueList& arguments, RefPtr<JsValue>& retval,
                                  std::string& exception) {
  RefPtr<JsContext> context = JsContext::GetCurrentContext();
  RefPtr<engine::Frame> frame = context ? context->GetFrame() : nullptr;
  bool handled = false;
  std::string refusal;
  // Only the program's own pages may reach native code: a remote page in a frame (a sign-on
  // page of the web site, say) must not read keys or send requests.
  if (frame && frame->IsProgramFrame() && IsProgramPageUrl(frame->GetURL())) {
    // A text with a NUL would be cut wherever it becomes a C string ("name\0../x" would
    // reach a handler as "name"): it is refused whole.
    if (HoldsTextWithNul(arguments))
      refusal = engine::kTextWithNulRefusal;
    else if (name == "sendMessage")
      handled = SendMessage(arguments, &refusal);
    else if (name == "setMessageCallback")
      handled = SetMessageCallback(arguments, retval);
    else if (name == "removeMessageCallback")
      handled = RemoveMessageCallback(arguments, retval);
    else
      handled = RunAppNative(name, arguments, retval);
  }
  if (!handled) {
    retval = nullptr;
    exception = kInvalidMethodArguments;
    if (!refusal.empty()) exception += "; " + refusal;
  }
  return true;
}

bool AppExtensionHandler::SendMessage(const JsValueList& args, std::string* refusal) {
  if (args.empty() || args.size() > 2 || !args[0] || !args[0]->IsString()) return false;
  RefPtr<JsContext> context = JsContext::GetCurrentContext();
  RefPtr<Browser> browser = context ? context->GetBrowser() : nullptr;
  if (!browser) return false;
  const std::string name = args[0]->GetStringValue();
  if (name.empty()) return false;

  // The browser would refuse a message past the limits anyway; refused here, it costs this
  // process no conversion either, and the page learns why.
  engine::MessageBudget budget;
  if (!budget.Name(name)) {
    *refusal = budget.why();
    return false;
  }
  RefPtr<ProcessMessage> message = ProcessMessage::Create(name);
  if (args.size() == 2 && args[1] && args[1]->IsArray()) {
    if (name == kSaveAudio || StartsWith(name, "JsExt.SaveAudio#")) {
      ZavRunner* runner = ZavRunner::Get();
      if (!runner) return false;
      RefPtr<JsValue> first = args[1]->GetValue(0);
      std::string payload = first && first->IsString() ? first->GetStringValue() : std::string();
      if (payload.find('\0') != std::string::npos) {
        *refusal = engine::kTextWithNulRefusal;
        return false;
      }
      std::string uuid = runner->SavePayloadToTempFile(AnsiToWide(payload));
      // A payload that is not on disk would reach the handler as an empty text and be
      // scored as silence: the page gets the error instead, and nothing is sent.
      if (uuid.empty()) return false;
      message->GetArgumentList()->SetString(0, uuid);
    } else if (!V8ArrayToList(args[1], message->GetArgumentList(), &budget)) {
      *refusal = budget.why();
      return false;
    }
  }
  browser->SendProcessMessage(message);
  return true;
}

bool AppExtensionHandler::SetMessageCallback(const JsValueList& args, RefPtr<JsValue>& retval) {
  if (args.size() != 2 || !args[0] || !args[0]->IsString() || !args[1] || !args[1]->IsFunction() ||
      !registry_) {
    return false;
  }
  RefPtr<JsContext> context = JsContext::GetCurrentContext();
  RefPtr<Browser> browser = context ? context->GetBrowser() : nullptr;
  if (!browser) return false;
  std::string key = registry_->SetMessageCallback(args[0]->GetStringValue(),
                                                  browser->GetIdentifier(), context, args[1]);
  retval = JsValue::CreateString(key);
  return true;
}

bool AppExtensionHandler::RemoveMessageCallback(const JsValueList& args, RefPtr<JsValue>& retval) {
  if (args.size() != 1 || !args[0] || !args[0]->IsString() || !registry_) return false;
  RefPtr<JsContext> context = JsContext::GetCurrentContext();
  RefPtr<Browser> browser = context ? context->GetBrowser() : nullptr;
  if (!browser) return false;
  retval = JsValue::CreateBool(
      registry_->RemoveMessageCallback(args[0]->GetStringValue(), browser->GetIdentifier()));
  return true;
}

}  // namespace zavenko
