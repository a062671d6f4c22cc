// Query requests for records, tasks and settings: the writes a page makes after an
// exercise, a test or an exam, the reads that go with them, the log-out and the fetch of
// the evaluation settings. UI thread, except the requests that wait on an encoder or the
// network: those run one after another on FILE, so they answer in the order they came and
// the window never freezes behind them.
#include "zavenko/bridge/zav_query_requests_records.h"

#include <cstdint>
#include <string>

#include "engine/app.h"
#include "engine/process_message.h"
#include "engine/thread.h"
#include "zavenko/bridge/zav_login_info.h"
#include "zavenko/net/settings_requests.h"
#include "zavenko/runner/zav_eval_params.h"
#include "zavenko/runner/zav_integral.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/log_helper.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace query {
namespace {

using engine::RefPtr;
using Callback = MessageRouterBrowserSide::Callback;

const char kParamFailure[] = "参数错误";
const char kParamRetryFailure[] = "参数错误，请重试";
const char kScoreParamFailure[] = "参数错误，成绩写入失败";
const char kConfigFailure[] = "请求配置接口失败";

std::string IsSuccess(bool b) { return std::string("{\"isSuccess\": ") + FormatFlag(b) + "}"; }

// The eight values of a result row, then for the Ex forms its recording list.
struct ResultArgs {
  std::string uuid;
  int32_t obj_id = 0, unit_id = 0, unit_type = 0, action_type = 0, state = 0, file_no = 0;
  double score = 0;
  std::string send_data;
  bool Read(const Args& a, bool with_send_data) {
    return a.Text("resultUuid", &uuid) && a.Int("objId", &obj_id) && a.Int("unitId", &unit_id) &&
           a.Int("unitType", &unit_type) && a.Int("actionType", &action_type) &&
           a.Score("score", &score) && a.Int("state", &state) && a.Int("fileNo", &file_no) &&
           (!with_send_data || a.Text("sendData", &send_data));
  }
};

// Work that may take long runs on FILE in arrival order and answers from there. The answer
// must come whatever happens, so a throw or a refused post answers a failure too.
void RunInOrder(const Request& q, const std::string& failure, std::function<void(Answer*)> work) {
  RefPtr<Callback> callback = q.answer->HandOff();
  auto task = [callback, failure, work] {
    Answer answer(callback);
    try {
      work(&answer);
    } catch (const std::exception& e) {
      ZAV_LOG("query work failed: %s", e.what());
    } catch (...) {
      ZAV_LOG("query work failed");
    }
    answer.Failure(failure);
  };
  if (!engine::PostTask(engine::ThreadId::FILE, task)) {
    Answer answer(callback);
    answer.Failure(failure);
  }
}

// Fetches the evaluation settings and stores them only when the whole reply is usable, so a
// failed fetch keeps the settings already in force. The debug flag is stored, not answered;
// the evaluation types are answered, not stored.
void FetchEvalConfig(bool extended, const std::string& api_url, int32_t user_id, Answer* answer) {
  GetConfigRequest request(api_url);
  request.SetUserId(user_id);
  std::string app_id;
  bool task = false, activity = false, training = false, debug = false;
  int types[5] = {};
  if (!request.ExecuteGet() || !request.IsObjectReply()) return answer->Failure(kConfigFailure);
  const bool read = extended
                        ? request.GetConfigEx(&app_id, &task, &activity, &training, &debug,
                                              &types[0], &types[1], &types[2], &types[3], &types[4])
                        : request.GetConfig(&app_id, &task, &activity, &training, &debug);
  // Looked up again: the runner may have gone while the request waited.
  ZavRunner* r = ZavRunner::Get();
  if (!read || !r) return answer->Failure(kConfigFailure);
  r->SetXfAppId(app_id);
  r->SetXfSpeechEvaluationForTaskEnable(task);
  r->SetXfSpeechEvaluationForActivityEnable(activity);
  r->SetXfSpeechEvaluationForTrainingEnable(training);
  r->SetAppEvaluationDebug(debug);
  // The settings are stored as the service sent them, but the pages are told what this
  // build can do: the cloud evaluator is not available, so every flag that would choose it
  // is answered false and every evaluation type names the local engine.
  if (task || activity || training) ZAV_LOG("cloud evaluation asked for; the local engine scores");
  std::string text = std::string("{\"isSuccess\": true, \"taskEnable\": ") + FormatFlag(false) +
                     ", \"activityEnable\": " + FormatFlag(false) +
                     ", \"trainingEnable\": " + FormatFlag(false);
  if (extended) {
    const char* const kNames[5] = {"evalTypeForCartoon", "evalTypeForActivity", "evalTypeForTask",
                                   "evalTypeForTraining", "evalTypeForSpecialEvent"};
    for (int i = 0; i < 5; ++i) {
      if (types[i] != kLocalEvalType)
        ZAV_LOG("%s %d is not available here; the local engine scores", kNames[i], types[i]);
      text += std::string(", \"") + kNames[i] + "\": " + std::to_string(kLocalEvalType);
    }
  }
  answer->Success(text + "}");
}

// The two result-row writes; the Ex form also takes the row's recording list.
void SaveEvalScore(const Request& q, bool ex) {
  ResultArgs v;
  if (!v.Read(q.args, ex)) return q.answer->Failure(kScoreParamFailure);
  if (ex) {
    q.answer->Success(q.runner->SaveEvalScoreEx(v.uuid, v.obj_id, v.unit_id, v.unit_type,
                                                v.action_type, v.score, v.state, v.file_no,
                                                v.send_data));
  } else {
    q.answer->Success(q.runner->SaveEvalScore(v.uuid, v.obj_id, v.unit_id, v.unit_type,
                                              v.action_type, v.score, v.state, v.file_no));
  }
}

// The exam's and the activity's answer texts take the same four arguments.
void UpdateAnswerStr(const Request& q, bool by_activity) {
  int32_t test = 0, paper = 0;
  std::string answer, result;
  if (!(q.args.Int("testId", &test) && q.args.Int("paperId", &paper) &&
        q.args.Text("answer", &answer) && q.args.Text("resultContent", &result))) {
    return q.answer->Failure(kParamFailure);
  }
  q.answer->Success(IsSuccess(by_activity
                                  ? q.runner->UpdateAnswerStrByActivity(test, paper, answer, result)
                                  : q.runner->UpdateAnswerStr(test, paper, answer, result)));
}

// Who was signed in is forgotten in this process and in the page's renderer, so no page
// and no request after the log-out acts for the old account.
void ClearIdentity(const Request& q) {
  ZavRunner* r = q.runner;
  r->SetLoggedIn(false);
  r->ClearArgToken();
  r->ClearDovToken();
  r->SetSessionKey(0);
  r->SetOssInfo("", "", "", "");
  r->SetCurUserName("");
  r->SetCurUserGradeName("");
  r->SetCurUserArea("");
  r->SetCurUserCityId("");
  r->SetCurUserMsg("");
  r->SetCurUserOrderType(0);
  r->SetCurUserId(-1);
  // Every renderer, and every web process started later, knows nobody any more.
  PublishLoginInfo(nullptr, LoginInfoJson(LoginInfoFields()));
}

void GetEvalConfig(const Request& q, bool extended) {
  // The address and the user are read here, so the request never races a sign-in or a
  // log-out that the UI thread handles while it waits on the network.
  const std::string api_url = q.runner->GetApiUrl();
  const int32_t user_id = q.runner->GetCurUserId();
  RunInOrder(q, kConfigFailure, [extended, api_url, user_id](Answer* answer) {
    FetchEvalConfig(extended, api_url, user_id, answer);
  });
}

}  // namespace

// Scores and points.

void OnExamSendEvaluationScore(const Request& q) {
  int32_t paper = 0;
  double paper_score = 0, eval_score = 0;
  std::string detail, report;
  if (!(q.args.Int("paperId", &paper) && q.args.Score("paperScore", &paper_score) &&
        q.args.Score("evalScore", &eval_score) && q.args.Text("evalScoreDetail", &detail) &&
        q.args.Text("reportContent", &report))) {
    q.answer->Failure("考试参数错误，写入成绩失败！");
  } else if (q.runner->SendEvaluationScore(paper, paper_score, eval_score, detail, report)) {
    q.answer->Success("");
  } else {
    q.answer->Failure("写入成绩失败！");
  }
}

void OnExamSendEvaluationScoreEx(const Request& q) {
  int32_t test = 0, paper = 0;
  double paper_score = 0, eval_score = 0;
  std::string detail, report, result, answer;
  if (!(q.args.Int("testId", &test) && q.args.Int("paperId", &paper) &&
        q.args.Score("paperScore", &paper_score) && q.args.Score("evalScore", &eval_score) &&
        q.args.Text("evalScoreDetail", &detail) && q.args.Text("reportContent", &report) &&
        q.args.Text("resultContent", &result) && q.args.Text("answer", &answer))) {
    q.answer->Failure("参数错误，写入考试成绩失败！");
  } else if (q.runner->SendEvaluationScoreEx(test, paper, paper_score, eval_score, detail, report,
                                             result, answer)) {
    q.answer->Success("");
  } else {
    q.answer->Failure("写入考试成绩失败！");
  }
}

void OnScoreSaveEvalScore(const Request& q) { SaveEvalScore(q, false); }
void OnScoreSaveEvalScoreEx(const Request& q) { SaveEvalScore(q, true); }

void OnExamSavePqbkScore(const Request& q) {
  ResultArgs v;
  if (!v.Read(q.args, true)) return q.answer->Failure(kScoreParamFailure);
  // Converts every listed recording to MP3 before it answers.
  RunInOrder(q, kScoreParamFailure, [v](Answer* answer) {
    // Looked up again: the runner may have gone while the task waited.
    ZavRunner* runner = ZavRunner::Get();
    if (!runner) return;
    answer->Success(runner->SavePqbkScore(v.uuid, v.obj_id, v.unit_id, v.unit_type, v.action_type,
                                          v.score, v.state, v.file_no, v.send_data));
  });
}

void OnScoreSaveIntegrationValue(const Request& q) {
  int32_t action = 0, relation = 0, level = 0;
  double fraction = 0;
  if (!(q.args.Int("actionType", &action) && q.args.Int("relationId", &relation) &&
        q.args.Int("level", &level) && q.args.Score("fraction", &fraction))) {
    q.answer->Failure("参数错误，积分写入失败");
  } else if (q.runner->SaveIntegrationValue(action, relation, level, fraction)) {
    q.answer->Success("");
  } else {
    q.answer->Failure("写入积分失败");
  }
}

void OnScoreAddIntegration(const Request& q) {
  int32_t type = 0, obj = 0;
  double fraction = 0;
  if (!(q.args.Int("type", &type) && q.args.Int("objId", &obj) &&
        q.args.Number("fraction", &fraction))) {
    return q.answer->Failure("参数错误，积分写入失败");
  }
  ZavIntegral* integral = ZavIntegral::Get();
  double points = 0.0;
  bool ok = false;
  try {
    ok = integral && integral->AddIntegration(type, obj, fraction, &points);
  } catch (const std::exception& e) {
    ZAV_LOG("points of action %d not written: %s", type, e.what());
  }
  if (ok)
    q.answer->Success("{\"integralValue\": " + FormatDouble(points) + "}");
  else
    q.answer->Failure("写入积分失败");
}

void OnUploadGetNextUploadResultWavJson(const Request& q) {
  int32_t upload_id = 0;
  std::string wav;
  if (!(q.args.Int("uploadId", &upload_id) && q.args.Text("uploadResultWav", &wav)))
    q.answer->Failure(kParamFailure);
  else
    q.answer->Success(q.runner->GetNextUploadResultWavJson(upload_id, wav));
}

void OnResultLoadUnitTypeContentMap(const Request& q) {
  q.runner->LoadUnitTypeContentMap();
  q.answer->Success("");
}

// Tests and exams.

void OnExamIsShowTestingJump(const Request& q) {
  int32_t test = 0;
  if (!q.args.Int("testId", &test)) return q.answer->Failure(kParamFailure);
  q.answer->Success(std::string("{\"isShowJump\": ") +
                    FormatFlag(q.runner->IsShowTestingJump(test)) + "}");
}

void OnExamUpdateAnswerStr(const Request& q) { UpdateAnswerStr(q, false); }
void OnExamUpdateAnswerStrByActivity(const Request& q) { UpdateAnswerStr(q, true); }

void OnExamUpdateAnswerStrByTask(const Request& q) {
  int32_t task = 0, unit = 0, type = 0, action = 0;
  double paper_score = 0, eval_score = 0;
  std::string detail, answer, result;
  bool report_empty = false;
  if (!(q.args.Int("taskId", &task) && q.args.Int("unitId", &unit) &&
        q.args.Int("unitType", &type) && q.args.Int("actionType", &action) &&
        q.args.Number("paperScore", &paper_score) && q.args.Number("evalScore", &eval_score) &&
        q.args.Text("evalScoreDetail", &detail) && q.args.Text("answer", &answer) &&
        q.args.Text("resultContent", &result) && q.args.Flag("isReportEmpty", &report_empty))) {
    return q.answer->Failure(kParamFailure);
  }
  q.answer->Success(IsSuccess(q.runner->UpdateAnswerStrByTask(
      task, unit, type, action, paper_score, eval_score, detail, answer, result, report_empty)));
}

void OnExamAlreadyTestingOnce(const Request& q) {
  int32_t test = 0;
  if (!q.args.Int("testId", &test)) return q.answer->Failure(kParamFailure);
  q.answer->Success(IsSuccess(q.runner->AlreadyTestingOnce(test)));
}

// The exam paper's one-time flags, kept here because a page's own core has no database.
void OnExamAlreadyShowPqbkOperationTip(const Request& q) {
  q.answer->Success(IsSuccess(q.runner->AlreadyShowPqbkOperationTip()));
}

void OnExamAlreadyOnceExitTest(const Request& q) {
  int32_t test = 0, paper = 0;
  if (!(q.args.Int("testId", &test) && q.args.Int("paperId", &paper)))
    return q.answer->Failure(kParamFailure);
  q.answer->Success(IsSuccess(q.runner->AlreadyOnceExitTest(test, paper)));
}

void OnExamSendExamMessage(const Request& q) {
  int32_t msg_id = 0;
  std::string content;
  if (!(q.args.Int("msgId", &msg_id) && q.args.Object("msgContent", &content)))
    return q.answer->Failure(kParamFailure);
  q.runner->SendExamMessage(msg_id, content);
  q.answer->Success("");
}

// Tasks, activities, training and notices.

void OnTaskSubmitTask(const Request& q) {
  int32_t task = 0;
  if (!q.args.Int("taskId", &task)) return q.answer->Failure(kParamRetryFailure);
  q.answer->Success(IsSuccess(q.runner->SubmitTask(task)));
}

void OnTaskGetTaskUploadStatus(const Request& q) {
  int32_t task = 0;
  if (!q.args.Int("taskId", &task)) return q.answer->Failure(kParamFailure);
  q.answer->Success(q.runner->GetTaskUploadStatus(task));
}

void OnTaskAddTaskAnswerStr(const Request& q) {
  int32_t task = 0, unit = 0, type = 0, action = 0;
  double paper_score = 0, eval_score = 0;
  std::string answer;
  if (!(q.args.Int("taskId", &task) && q.args.Int("unitId", &unit) &&
        q.args.Int("unitType", &type) && q.args.Int("actionType", &action) &&
        q.args.Number("paperScore", &paper_score) && q.args.Number("evalScore", &eval_score) &&
        q.args.Array("answer", &answer))) {
    return q.answer->Failure(kParamFailure);
  }
  q.answer->Success(IsSuccess(
      q.runner->AddTaskAnswerStr(task, unit, type, action, paper_score, eval_score, answer)));
}

void OnActivitySubmitActivityTask(const Request& q) {
  int32_t activity = 0, stage = 0, group = 0;
  if (!(q.args.Int("activityId", &activity) && q.args.Int("stageId", &stage) &&
        q.args.Int("resGroupId", &group))) {
    return q.answer->Failure(kParamRetryFailure);
  }
  q.answer->Success(IsSuccess(q.runner->SubmitActivityTask(activity, stage, group)));
}

void OnActivitySetUserJoined(const Request& q) {
  int32_t activity = 0, stage = 0;
  if (!(q.args.Int("activityId", &activity) && q.args.Int("stageId", &stage)))
    return q.answer->Failure(kParamFailure);
  q.answer->Success(IsSuccess(q.runner->SetUserJoined(activity, stage)));
}

void OnActivityHasActivity(const Request& q) {
  int32_t activity = 0, stage = 0;
  if (!(q.args.Int("activityId", &activity) && q.args.Int("stageId", &stage)))
    return q.answer->Failure(kParamFailure);
  bool loaded = false;
  const bool has = q.runner->HasActivity(activity, stage, &loaded);
  q.answer->Success(std::string("{\"hasActivity\": ") + FormatFlag(has) +
                    ", \"isLoaded\": " + FormatFlag(loaded) + "}");
}

void OnTrainAddTrainSpecial(const Request& q) {
  int32_t unit = 0, done = 0;
  if (!(q.args.Int("unitId", &unit) && q.args.Int("onceDoneNum", &done)))
    return q.answer->Failure(kParamFailure);
  q.answer->Success("{\"hadDoneNum\": " + std::to_string(q.runner->AddTrainSpecial(unit, done)) +
                    "}");
}

void OnNoticeSetReadNotice(const Request& q) {
  int32_t notice = 0;
  if (!q.args.Int("noticeId", &notice)) return q.answer->Failure(kParamFailure);
  q.answer->Success(IsSuccess(q.runner->SetReadNotice(notice)));
}

// The renderer holds no system database, so a library page counts an item as used through
// the browser's runner.
void OnLibraryHitItem(const Request& q) {
  std::string kind;
  int32_t item = 0;
  if (!q.args.Text("kind", &kind) || !q.args.Int("libItemID", &item))
    return q.answer->Failure(kParamFailure);
  bool (ZavRunner::*hit)(int32_t) = nullptr;
  if (kind == "ListenLib") hit = &ZavRunner::HitCountLstLibItem;
  if (kind == "LexiconLib") hit = &ZavRunner::HitCountLexLibItem;
  if (kind == "GrammarLib") hit = &ZavRunner::HitCountGramLibItem;
  if (!hit) return q.answer->Failure(kParamFailure);
  q.answer->Success(IsSuccess((q.runner->*hit)(item)));
}

void OnMenuIsShowPrizeNewIcon(const Request& q) {
  q.answer->Success(std::string("{\"result\": ") + FormatFlag(q.runner->IsShowPrizeNewIcon()) +
                    "}");
}

void OnMenuAlreadyShowPrizeNewIcon(const Request& q) {
  q.answer->Success(std::string("{\"result\": ") + FormatFlag(q.runner->AlreadyShowPrizeNewIcon()) +
                    "}");
}

// Dubbing.

void OnScorePublishDubbingData(const Request& q) {
  int32_t unit = 0, type = 0;
  double fraction = 0;
  std::string public_name, mp3;
  if (!(q.args.Int("unitId", &unit) && q.args.Text("publicName", &public_name) &&
        q.args.Int("publicType", &type) && q.args.Text("mp3File", &mp3) &&
        q.args.Score("fraction", &fraction)))
    q.answer->Failure("参数错误，分享失败");
  else if (q.runner->PublishDubbingData(unit, Utf8ToAnsi(public_name), type, mp3,
                                        static_cast<float>(fraction)))
    q.answer->Success("");
  else
    q.answer->Failure("写入分享信息失败，请重试");
}

void OnDubbingUpdatePublishDubbingData(const Request& q) {
  int32_t unit = 0, type = 0;
  std::string public_name;
  if (!(q.args.Int("unitId", &unit) && q.args.Text("publicName", &public_name) &&
        q.args.Int("publicType", &type)))
    return q.answer->Failure(kParamFailure);
  q.answer->Success(
      IsSuccess(q.runner->UpdatePublishDubbingData(unit, Utf8ToAnsi(public_name), type)));
}

// A unit's or an activity's page fragments.

void OnTplGetInnerTplFmtHtml(const Request& q) {
  int32_t unit = 0, type = 0;
  if (!(q.args.Int("unitId", &unit) && q.args.Int("unitType", &type)))
    return q.answer->Failure(kParamFailure);
  q.answer->Success(AnsiToUtf8(q.runner->GetInnerTplFmtHtml(unit, type)));
}

void OnTplGetInnerTplFmtHtmlL2(const Request& q) {
  int32_t unit = 0, clause = 0, type = 0;
  if (!(q.args.Int("unitId", &unit) && q.args.Int("clauseId", &clause) &&
        q.args.Int("unitType", &type)))
    return q.answer->Failure(kParamFailure);
  q.answer->Success(AnsiToUtf8(q.runner->GetInnerTplFmtHtml_L2(unit, clause, type)));
}

void OnTplGetActivityInnerTplFmtHtml(const Request& q) {
  std::string file;
  if (!q.args.Text("fileId", &file)) return q.answer->Failure(kParamFailure);
  q.answer->Success(AnsiToUtf8(q.runner->GetActivityInnerTplFmtHtml(file)));
}

void OnTplGetActivityInnerTplFmtHtmlL2(const Request& q) {
  std::string file;
  int32_t clause = 0;
  if (!(q.args.Text("fileId", &file) && q.args.Int("clauseId", &clause)))
    return q.answer->Failure(kParamFailure);
  q.answer->Success(AnsiToUtf8(q.runner->GetActivityInnerTplFmtHtml_L2(file, clause)));
}

// The log-out and the evaluation settings.

void OnUserLoginOut(const Request& q) {
  q.runner->SendExamMessage(2, "{\"userId\": " + std::to_string(q.runner->GetCurUserId()) + "}");
  ClearIdentity(q);
  q.answer->Success("");
}

void OnEvalGetConfig(const Request& q) { GetEvalConfig(q, false); }
void OnEvalGetConfigNew(const Request& q) { GetEvalConfig(q, true); }

}  // namespace query
}  // namespace zavenko
