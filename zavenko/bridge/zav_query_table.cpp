// The query dispatcher's table of requests, and beside it the work of the dispatcher's own
// small requests: the window's buttons, the cookie store, the account, the menu's counters
// and the current books. The work of the records, tasks and settings is in
// zav_query_requests_records.cpp. UI thread.
#include "zavenko/bridge/zav_query_table.h"

#include <cstdint>
#include <string>

#include "engine/app.h"
#include "engine/thread.h"
#include "zavenko/bridge/zav_query_requests_records.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace query {
namespace {

using engine::RefPtr;

const char kBookParamFailure[] = "参数错误，请重试";

// The window's own buttons. Answered at once; the change follows in a UI task.

void ShowWindowState(const Request& q, WindowCommand command) {
  if (!HasWindowHost(q.browser)) return q.answer->Failure(kRouterCanceledMessage);
  RefPtr<engine::Browser> b = q.browser;
  WindowShower shower = q.shower;
  if (!engine::PostTask(engine::ThreadId::UI,
                        [b, command, shower] { ApplyWindowShowState(b, command, shower); })) {
    return q.answer->Failure(kRouterCanceledMessage);
  }
  q.answer->Success("");
}

void OnWindowMinimize(const Request& q) { ShowWindowState(q, WindowCommand::kMinimize); }
void OnWindowNormal(const Request& q) { ShowWindowState(q, WindowCommand::kNormal); }
void OnWindowMaximized(const Request& q) { ShowWindowState(q, WindowCommand::kMaximize); }

void OnWindowDestroy(const Request& q) {
  if (!HasWindowHost(q.browser)) return q.answer->Failure(kRouterCanceledMessage);
  PostClose(q.browser);
  q.answer->Success("");
}

// Answered at once; the store finishes the deletion on its own.
void OnCookiesDeleteAllCookies(const Request& q) {
  if (engine::DeleteAllCookies())
    q.answer->Success("");
  else
    q.answer->Failure(kRouterCanceledMessage);
}

// The account, the version and the menu's counters.

void OnLoginGetLoginInfo(const Request& q) {
  q.answer->Success(AnsiToUtf8(q.runner->GetLoginInfo()));
}

void OnLoginGetAppToken(const Request& q) {
  q.answer->Success(AnsiToUtf8(q.runner->GetArgToken()));
}

void OnUserGetCurUserInfo(const Request& q) {
  q.answer->Success(AnsiToUtf8(q.runner->GetCurUserInfo()));
}

void OnUserPasswordChange(const Request& q) {
  q.runner->ClearCurUserPassword();
  q.answer->Success("");
}

void OnUserGetCurUserOrderType(const Request& q) {
  q.answer->Success("{\"userOrderType\":" + std::to_string(q.runner->GetCurUserOrderType()) + "}");
}

void OnVersionHasNewVersion(const Request& q) {
  q.answer->Success(std::string("{\"hasNewVersion\":") + FormatFlag(q.runner->HasNewVersion()) +
                    "}");
}

void OnVersionCheckUpdateWithoutUi(const Request& q) {
  q.runner->CheckUpdateWithoutUi();
  q.answer->Success("");
}

void OnMenuGetTaskListNum(const Request& q) {
  int32_t today = 0, history = 0;
  q.runner->GetTaskListNums(&today, &history);
  q.answer->Success("{\"todayNum\":" + std::to_string(today) +
                    ", \"historyNum\":" + std::to_string(history) + "}");
}

void OnMenuGetPqbkListNum(const Request& q) {
  q.answer->Success("{\"pqbkListNum\":" + std::to_string(q.runner->CheckHasPqbk()) + "}");
}

void OnNoticeGetUnreadCount(const Request& q) {
  q.answer->Success("{\"unreadCount\":" + std::to_string(q.runner->GetUnreadNoticeCount()) + "}");
}

void OnSettingClearResourceAndRecord(const Request& q) {
  q.runner->ClearResourceAndRecord();
  q.answer->Success("");
}

// The current books.

void OnGetUserCurBook(const Request& q) {
  q.answer->Success("{\"bookId\":" + std::to_string(q.runner->GetUserCurBook()) + "}");
}

void OnBookGetCurUserBookInfo(const Request& q) {
  ZavRunner* r = q.runner;
  const int32_t w = r->GetUserCurBook();
  const int32_t x = r->GetUserCurBookExt();
  const int32_t y = r->GetUserCurBookPhonics();
  const int32_t z = r->GetUserCurBookExercise();
  q.answer->Success("{\"bookId\": " + std::to_string(w) + ", \"bookIdExt\": " + std::to_string(x) +
                    ", \"bookIdPhonics\": " + std::to_string(y) +
                    ", \"bookIdExercise\": " + std::to_string(z) + "}");
}

void SetBook(const Request& q, const char* key, bool (ZavRunner::*set)(int32_t)) {
  int32_t id = 0;
  if (!q.args.Int(key, &id)) return q.answer->Failure(kBookParamFailure);
  (q.runner->*set)(id);
  q.answer->Success("");
}

void OnBookSetUserCurBook(const Request& q) { SetBook(q, "bookId", &ZavRunner::SetUserCurBook); }
void OnBookSetUserCurBookExt(const Request& q) {
  SetBook(q, "bookIdExt", &ZavRunner::SetUserCurBookExt);
}
void OnBookSetUserCurBookPhonics(const Request& q) {
  SetBook(q, "bookIdPhonics", &ZavRunner::SetUserCurBookPhonics);
}
void OnBookSetUserCurBookExercise(const Request& q) {
  SetBook(q, "bookIdExercise", &ZavRunner::SetUserCurBookExercise);
}

constexpr Thread kUi = Thread::kUi;
constexpr Thread kFile = Thread::kFile;
constexpr Needs kEngine = Needs::kEngine;
constexpr Needs kRunner = Needs::kRunner;

// clang-format off
const Row kRows[] = {
    // The window's own buttons and the cookie store.
    {"Window.Minimize",                   kUi,   kEngine, OnWindowMinimize},
    {"Window.Normal",                     kUi,   kEngine, OnWindowNormal},
    {"Window.Maximized",                  kUi,   kEngine, OnWindowMaximized},
    {"Window.Destroy",                    kUi,   kEngine, OnWindowDestroy},
    {"Cookies.DeleteAllCookies",          kUi,   kEngine, OnCookiesDeleteAllCookies},

    // The account, the version and the menu's counters.
    {"Login.GetLoginInfo",                kUi,   kRunner, OnLoginGetLoginInfo},
    {"Login.GetAppToken",                 kUi,   kRunner, OnLoginGetAppToken},
    {"User.GetCurUserInfo",               kUi,   kRunner, OnUserGetCurUserInfo},
    {"User.PasswordChange",               kUi,   kRunner, OnUserPasswordChange},
    {"User.GetCurUserOrderType",          kUi,   kRunner, OnUserGetCurUserOrderType},
    {"User.LoginOut",                     kUi,   kRunner, OnUserLoginOut},
    {"Version.HasNewVersion",             kUi,   kRunner, OnVersionHasNewVersion},
    {"Version.CheckUpdateWithoutUi",      kUi,   kRunner, OnVersionCheckUpdateWithoutUi},
    {"Menu.GetTaskListNum",               kUi,   kRunner, OnMenuGetTaskListNum},
    {"Menu.GetPqbkListNum",               kUi,   kRunner, OnMenuGetPqbkListNum},
    {"Menu.IsShowPrizeNewIcon",           kUi,   kRunner, OnMenuIsShowPrizeNewIcon},
    {"Menu.AlreadyShowPrizeNewIcon",      kUi,   kRunner, OnMenuAlreadyShowPrizeNewIcon},
    {"Notice.GetUnreadCount",             kUi,   kRunner, OnNoticeGetUnreadCount},
    {"Notice.SetReadNotice",              kUi,   kRunner, OnNoticeSetReadNotice},
    {"Library.HitItem",                   kUi,   kRunner, OnLibraryHitItem},
    {"Setting.ClearResourceAndRecord",    kUi,   kRunner, OnSettingClearResourceAndRecord},

    // The current books.
    {"getUserCurBook",                    kUi,   kRunner, OnGetUserCurBook},
    {"Book.GetCurUserBookInfo",           kUi,   kRunner, OnBookGetCurUserBookInfo},
    {"Book.SetUserCurBook",               kUi,   kRunner, OnBookSetUserCurBook},
    {"Book.SetUserCurBookExt",            kUi,   kRunner, OnBookSetUserCurBookExt},
    {"Book.SetUserCurBookPhonics",        kUi,   kRunner, OnBookSetUserCurBookPhonics},
    {"Book.SetUserCurBookExercise",       kUi,   kRunner, OnBookSetUserCurBookExercise},

    // Scores and points. The practice book's score converts its recordings first.
    {"Exam.SendEvaluationScore",          kUi,   kRunner, OnExamSendEvaluationScore},
    {"Exam.SendEvaluationScoreEx",        kUi,   kRunner, OnExamSendEvaluationScoreEx},
    {"Score.SaveEvalScore",               kUi,   kRunner, OnScoreSaveEvalScore},
    {"Score.SaveEvalScoreEx",             kUi,   kRunner, OnScoreSaveEvalScoreEx},
    {"Exam.SavePqbkScore",                kFile, kRunner, OnExamSavePqbkScore},
    {"Score.SaveIntegrationValue",        kUi,   kRunner, OnScoreSaveIntegrationValue},
    {"Score.AddIntegration",              kUi,   kRunner, OnScoreAddIntegration},
    {"Upload.GetNextUploadResultWavJson", kUi,   kRunner, OnUploadGetNextUploadResultWavJson},
    {"Result.LoadUnitTypeContentMap",     kUi,   kRunner, OnResultLoadUnitTypeContentMap},

    // Tests and exams.
    {"Exam.IsShowTestingJump",            kUi,   kRunner, OnExamIsShowTestingJump},
    {"Exam.UpdateAnswerStr",              kUi,   kRunner, OnExamUpdateAnswerStr},
    {"Exam.UpdateAnswerStrByActivity",    kUi,   kRunner, OnExamUpdateAnswerStrByActivity},
    {"Exam.UpdateAnswerStrByTask",        kUi,   kRunner, OnExamUpdateAnswerStrByTask},
    {"Exam.AlreadyTestingOnce",           kUi,   kRunner, OnExamAlreadyTestingOnce},
    {"Exam.SendExamMessage",              kUi,   kRunner, OnExamSendExamMessage},
    {"Exam.AlreadyShowPqbkOperationTip",  kUi,   kRunner, OnExamAlreadyShowPqbkOperationTip},
    {"Exam.AlreadyOnceExitTest",          kUi,   kRunner, OnExamAlreadyOnceExitTest},

    // Tasks, activities and training.
    {"Task.SubmitTask",                   kUi,   kRunner, OnTaskSubmitTask},
    {"Task.GetTaskUploadStatus",          kUi,   kRunner, OnTaskGetTaskUploadStatus},
    {"Task.AddTaskAnswerStr",             kUi,   kRunner, OnTaskAddTaskAnswerStr},
    {"Activity.SubmitActivityTask",       kUi,   kRunner, OnActivitySubmitActivityTask},
    {"Activity.SetUserJoined",            kUi,   kRunner, OnActivitySetUserJoined},
    {"Activity.HasActivity",              kUi,   kRunner, OnActivityHasActivity},
    {"Train.addTrainSpecial",             kUi,   kRunner, OnTrainAddTrainSpecial},

    // Dubbing.
    {"Score.PublishDubbingData",          kUi,   kRunner, OnScorePublishDubbingData},
    {"Dubbing.UpdatePublishDubbingData",  kUi,   kRunner, OnDubbingUpdatePublishDubbingData},

    // A unit's or an activity's page fragments.
    {"Tpl.GetInnerTplFmtHtml",            kUi,   kRunner, OnTplGetInnerTplFmtHtml},
    {"Tpl.GetInnerTplFmtHtml_L2",         kUi,   kRunner, OnTplGetInnerTplFmtHtmlL2},
    {"Tpl.GetActivityInnerTplFmtHtml",    kUi,   kRunner, OnTplGetActivityInnerTplFmtHtml},
    {"Tpl.GetActivityInnerTplFmtHtml_L2", kUi,   kRunner, OnTplGetActivityInnerTplFmtHtmlL2},

    // The evaluation settings wait on the network.
    {"Eval.GetConfig",                    kFile, kRunner, OnEvalGetConfig},
    {"Eval.GetConfigNew",                 kFile, kRunner, OnEvalGetConfigNew},
};
// clang-format on

}  // namespace

Rows AllRequests() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

const Row* FindRequest(const std::string& name) {
  for (const Row& row : kRows)
    if (name == row.name) return &row;
  return nullptr;
}

}  // namespace query
}  // namespace zavenko
