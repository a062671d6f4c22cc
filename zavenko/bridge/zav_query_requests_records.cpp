// Query requests for records, tasks and settings: the writes a page makes after an
// exercise, a test or an exam, the reads that go with them, the log-out and the fetch of
// the evaluation settings. UI thread, except the requests that wait on an encoder or the
// network: those run one after another on FILE, so they answer in the order they came and
// the window never freezes behind them.
#include <cstdint>
#include <string>

#include "engine/app.h"
#include "engine/process_message.h"
#include "engine/thread.h"
#include "zavenko/bridge/zav_login_info.h"
#include "zavenko/bridge/zav_query_args.h"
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

bool HandleScores(const std::string& name, const Request& q) {
  ZavRunner* r = q.runner;
  Answer* a = q.answer;
  Args args(q.parameters);
  if (name == "Exam.SendEvaluationScore") {
    int32_t paper = 0;
    double paper_score = 0, eval_score = 0;
    std::string detail, report;
    if (!(args.Int("paperId", &paper) && args.Score("paperScore", &paper_score) &&
          args.Score("evalScore", &eval_score) && args.Text("evalScoreDetail", &detail) &&
          args.Text("reportContent", &report))) {
      a->Failure("考试参数错误，写入成绩失败！");
    } else if (r->SendEvaluationScore(paper, paper_score, eval_score, detail, report)) {
      a->Success("");
    } else {
      a->Failure("写入成绩失败！");
    }
  } else if (name == "Exam.SendEvaluationScoreEx") {
    int32_t test = 0, paper = 0;
    double paper_score = 0, eval_score = 0;
    std::string detail, report, result, answer;
    if (!(args.Int("testId", &test) && args.Int("paperId", &paper) &&
          args.Score("paperScore", &paper_score) && args.Score("evalScore", &eval_score) &&
          args.Text("evalScoreDetail", &detail) && args.Text("reportContent", &report) &&
          args.Text("resultContent", &result) && args.Text("answer", &answer))) {
      a->Failure("参数错误，写入考试成绩失败！");
    } else if (r->SendEvaluationScoreEx(test, paper, paper_score, eval_score, detail, report,
                                        result, answer)) {
      a->Success("");
    } else {
      a->Failure("写入考试成绩失败！");
    }
  } else if (name == "Upload.GetNextUploadResultWavJson") {
    int32_t upload_id = 0;
    std::string wav;
    if (!(args.Int("uploadId", &upload_id) && args.Text("uploadResultWav", &wav)))
      a->Failure(kParamFailure);
    else
      a->Success(r->GetNextUploadResultWavJson(upload_id, wav));
  } else if (name == "Score.SaveEvalScore" || name == "Score.SaveEvalScoreEx") {
    ResultArgs v;
    const bool ex = name == "Score.SaveEvalScoreEx";
    if (!v.Read(args, ex)) {
      a->Failure(kScoreParamFailure);
    } else if (ex) {
      a->Success(r->SaveEvalScoreEx(v.uuid, v.obj_id, v.unit_id, v.unit_type, v.action_type,
                                    v.score, v.state, v.file_no, v.send_data));
    } else {
      a->Success(r->SaveEvalScore(v.uuid, v.obj_id, v.unit_id, v.unit_type, v.action_type, v.score,
                                  v.state, v.file_no));
    }
  } else if (name == "Exam.SavePqbkScore") {
    ResultArgs v;
    if (!v.Read(args, true)) {
      a->Failure(kScoreParamFailure);
    } else {
      // Converts every listed recording to MP3 before it answers.
      RunInOrder(q, kScoreParamFailure, [v](Answer* answer) {
        // Looked up again: the runner may have gone while the task waited.
        ZavRunner* runner = ZavRunner::Get();
        if (!runner) return;
        answer->Success(runner->SavePqbkScore(v.uuid, v.obj_id, v.unit_id, v.unit_type,
                                              v.action_type, v.score, v.state, v.file_no,
                                              v.send_data));
      });
    }
  } else if (name == "Score.SaveIntegrationValue") {
    int32_t action = 0, relation = 0, level = 0;
    double fraction = 0;
    if (!(args.Int("actionType", &action) && args.Int("relationId", &relation) &&
          args.Int("level", &level) && args.Score("fraction", &fraction))) {
      a->Failure("参数错误，积分写入失败");
    } else if (r->SaveIntegrationValue(action, relation, level, fraction)) {
      a->Success("");
    } else {
      a->Failure("写入积分失败");
    }
  } else if (name == "Score.AddIntegration") {
    int32_t type = 0, obj = 0;
    double fraction = 0;
    if (!(args.Int("type", &type) && args.Int("objId", &obj) &&
          args.Number("fraction", &fraction))) {
      a->Failure("参数错误，积分写入失败");
      return true;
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
      a->Success("{\"integralValue\": " + FormatDouble(points) + "}");
    else
      a->Failure("写入积分失败");
  } else if (name == "Score.PublishDubbingData") {
    int32_t unit = 0, type = 0;
    double fraction = 0;
    std::string public_name, mp3;
    if (!(args.Int("unitId", &unit) && args.Text("publicName", &public_name) &&
          args.Int("publicType", &type) && args.Text("mp3File", &mp3) &&
          args.Score("fraction", &fraction)))
      a->Failure("参数错误，分享失败");
    else if (r->PublishDubbingData(unit, Utf8ToAnsi(public_name), type, mp3,
                                   static_cast<float>(fraction)))
      a->Success("");
    else
      a->Failure("写入分享信息失败，请重试");
  } else if (name == "Result.LoadUnitTypeContentMap") {
    r->LoadUnitTypeContentMap();
    a->Success("");
  } else {
    return false;
  }
  return true;
}

bool HandleExams(const std::string& name, const Request& q) {
  ZavRunner* r = q.runner;
  Answer* a = q.answer;
  Args args(q.parameters);
  int32_t test = 0, paper = 0;
  std::string answer, result;
  if (name == "Exam.IsShowTestingJump") {
    if (!args.Int("testId", &test)) return a->Failure(kParamFailure), true;
    a->Success(std::string("{\"isShowJump\": ") + FormatFlag(r->IsShowTestingJump(test)) + "}");
  } else if (name == "Exam.UpdateAnswerStr" || name == "Exam.UpdateAnswerStrByActivity") {
    if (!(args.Int("testId", &test) && args.Int("paperId", &paper) &&
          args.Text("answer", &answer) && args.Text("resultContent", &result))) {
      return a->Failure(kParamFailure), true;
    }
    a->Success(IsSuccess(name == "Exam.UpdateAnswerStr"
                             ? r->UpdateAnswerStr(test, paper, answer, result)
                             : r->UpdateAnswerStrByActivity(test, paper, answer, result)));
  } else if (name == "Exam.UpdateAnswerStrByTask") {
    int32_t task = 0, unit = 0, type = 0, action = 0;
    double paper_score = 0, eval_score = 0;
    std::string detail;
    bool report_empty = false;
    if (!(args.Int("taskId", &task) && args.Int("unitId", &unit) && args.Int("unitType", &type) &&
          args.Int("actionType", &action) && args.Number("paperScore", &paper_score) &&
          args.Number("evalScore", &eval_score) && args.Text("evalScoreDetail", &detail) &&
          args.Text("answer", &answer) && args.Text("resultContent", &result) &&
          args.Flag("isReportEmpty", &report_empty))) {
      return a->Failure(kParamFailure), true;
    }
    a->Success(IsSuccess(r->UpdateAnswerStrByTask(task, unit, type, action, paper_score, eval_score,
                                                  detail, answer, result, report_empty)));
  } else if (name == "Task.AddTaskAnswerStr") {
    int32_t task = 0, unit = 0, type = 0, action = 0;
    double paper_score = 0, eval_score = 0;
    if (!(args.Int("taskId", &task) && args.Int("unitId", &unit) && args.Int("unitType", &type) &&
          args.Int("actionType", &action) && args.Number("paperScore", &paper_score) &&
          args.Number("evalScore", &eval_score) && args.Array("answer", &answer))) {
      return a->Failure(kParamFailure), true;
    }
    a->Success(
        IsSuccess(r->AddTaskAnswerStr(task, unit, type, action, paper_score, eval_score, answer)));
  } else if (name == "Exam.AlreadyTestingOnce") {
    if (!args.Int("testId", &test)) return a->Failure(kParamFailure), true;
    a->Success(IsSuccess(r->AlreadyTestingOnce(test)));
  } else if (name == "Exam.SendExamMessage") {
    int32_t msg_id = 0;
    std::string content;
    if (!(args.Int("msgId", &msg_id) && args.Object("msgContent", &content)))
      return a->Failure(kParamFailure), true;
    r->SendExamMessage(msg_id, content);
    a->Success("");
  } else {
    return false;
  }
  return true;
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

bool HandleTasks(const std::string& name, const Request& q) {
  ZavRunner* r = q.runner;
  Answer* a = q.answer;
  Args args(q.parameters);
  int32_t task = 0, activity = 0, stage = 0, unit = 0;
  if (name == "Task.SubmitTask") {
    if (!args.Int("taskId", &task)) return a->Failure(kParamRetryFailure), true;
    a->Success(IsSuccess(r->SubmitTask(task)));
  } else if (name == "Task.GetTaskUploadStatus") {
    if (!args.Int("taskId", &task)) return a->Failure(kParamFailure), true;
    a->Success(r->GetTaskUploadStatus(task));
  } else if (name == "Activity.SubmitActivityTask") {
    int32_t group = 0;
    if (!(args.Int("activityId", &activity) && args.Int("stageId", &stage) &&
          args.Int("resGroupId", &group))) {
      return a->Failure(kParamRetryFailure), true;
    }
    a->Success(IsSuccess(r->SubmitActivityTask(activity, stage, group)));
  } else if (name == "Activity.SetUserJoined") {
    if (!(args.Int("activityId", &activity) && args.Int("stageId", &stage)))
      return a->Failure(kParamFailure), true;
    a->Success(IsSuccess(r->SetUserJoined(activity, stage)));
  } else if (name == "Activity.HasActivity") {
    if (!(args.Int("activityId", &activity) && args.Int("stageId", &stage)))
      return a->Failure(kParamFailure), true;
    bool loaded = false;
    const bool has = r->HasActivity(activity, stage, &loaded);
    a->Success(std::string("{\"hasActivity\": ") + FormatFlag(has) +
               ", \"isLoaded\": " + FormatFlag(loaded) + "}");
  } else if (name == "Train.addTrainSpecial") {
    int32_t done = 0;
    if (!(args.Int("unitId", &unit) && args.Int("onceDoneNum", &done)))
      return a->Failure(kParamFailure), true;
    a->Success("{\"hadDoneNum\": " + std::to_string(r->AddTrainSpecial(unit, done)) + "}");
  } else if (name == "Notice.SetReadNotice") {
    int32_t notice = 0;
    if (!args.Int("noticeId", &notice)) return a->Failure(kParamFailure), true;
    a->Success(IsSuccess(r->SetReadNotice(notice)));
  } else if (name == "Menu.IsShowPrizeNewIcon") {
    a->Success(std::string("{\"result\": ") + FormatFlag(r->IsShowPrizeNewIcon()) + "}");
  } else if (name == "Menu.AlreadyShowPrizeNewIcon") {
    a->Success(std::string("{\"result\": ") + FormatFlag(r->AlreadyShowPrizeNewIcon()) + "}");
  } else if (name == "Dubbing.UpdatePublishDubbingData") {
    std::string public_name;
    int32_t type = 0;
    if (!(args.Int("unitId", &unit) && args.Text("publicName", &public_name) &&
          args.Int("publicType", &type)))
      return a->Failure(kParamFailure), true;
    a->Success(IsSuccess(r->UpdatePublishDubbingData(unit, Utf8ToAnsi(public_name), type)));
  } else if (name == "Tpl.GetInnerTplFmtHtml") {
    int32_t unit = 0;
    int32_t type = 0;
    if (!(args.Int("unitId", &unit) && args.Int("unitType", &type)))
      return a->Failure(kParamFailure), true;
    a->Success(AnsiToUtf8(r->GetInnerTplFmtHtml(unit, type)));
  } else if (name == "Tpl.GetInnerTplFmtHtml_L2") {
    int32_t unit = 0;
    int32_t clause = 0;
    int32_t type = 0;
    if (!(args.Int("unitId", &unit) && args.Int("clauseId", &clause) &&
          args.Int("unitType", &type)))
      return a->Failure(kParamFailure), true;
    a->Success(AnsiToUtf8(r->GetInnerTplFmtHtml_L2(unit, clause, type)));
  } else if (name == "Tpl.GetActivityInnerTplFmtHtml") {
    std::string file;
    if (!args.Text("fileId", &file)) return a->Failure(kParamFailure), true;
    a->Success(AnsiToUtf8(r->GetActivityInnerTplFmtHtml(file)));
  } else if (name == "Tpl.GetActivityInnerTplFmtHtml_L2") {
    std::string file;
    int32_t clause = 0;
    if (!(args.Text("fileId", &file) && args.Int("clauseId", &clause)))
      return a->Failure(kParamFailure), true;
    a->Success(AnsiToUtf8(r->GetActivityInnerTplFmtHtml_L2(file, clause)));
  } else if (name == "User.LoginOut") {
    r->SendExamMessage(2, "{\"userId\": " + std::to_string(r->GetCurUserId()) + "}");
    ClearIdentity(q);
    a->Success("");
  } else if (name == "Eval.GetConfig" || name == "Eval.GetConfigNew") {
    // The address and the user are read here, so the request never races a sign-in or a
    // log-out that the UI thread handles while it waits on the network.
    const bool extended = name == "Eval.GetConfigNew";
    const std::string api_url = r->GetApiUrl();
    const int32_t user_id = r->GetCurUserId();
    RunInOrder(q, kConfigFailure, [extended, api_url, user_id](Answer* answer) {
      FetchEvalConfig(extended, api_url, user_id, answer);
    });
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool HandleRecordsRequest(const std::string& name, const Request& q) {
  return HandleScores(name, q) || HandleExams(name, q) || HandleTasks(name, q);
}

}  // namespace query
}  // namespace zavenko
