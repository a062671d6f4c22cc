// The work of the query requests for records, tasks and settings, one function a request,
// named after it; the dispatcher's table lists them. UI thread: Exam.SavePqbkScore and the
// two Eval.GetConfig forms read their arguments there and answer from FILE.
#pragma once

#include "zavenko/bridge/zav_query_args.h"

namespace zavenko {
namespace query {

// Scores and points.
void OnExamSendEvaluationScore(const Request& q);
void OnExamSendEvaluationScoreEx(const Request& q);
void OnScoreSaveEvalScore(const Request& q);
void OnScoreSaveEvalScoreEx(const Request& q);
void OnExamSavePqbkScore(const Request& q);
void OnScoreSaveIntegrationValue(const Request& q);
void OnScoreAddIntegration(const Request& q);
void OnUploadGetNextUploadResultWavJson(const Request& q);
void OnResultLoadUnitTypeContentMap(const Request& q);

// Tests and exams.
void OnExamIsShowTestingJump(const Request& q);
void OnExamUpdateAnswerStr(const Request& q);
void OnExamUpdateAnswerStrByActivity(const Request& q);
void OnExamUpdateAnswerStrByTask(const Request& q);
void OnExamAlreadyTestingOnce(const Request& q);
void OnExamSendExamMessage(const Request& q);
void OnExamAlreadyShowPqbkOperationTip(const Request& q);
void OnExamAlreadyOnceExitTest(const Request& q);

// Tasks, activities, training and notices.
void OnTaskSubmitTask(const Request& q);
void OnTaskGetTaskUploadStatus(const Request& q);
void OnTaskAddTaskAnswerStr(const Request& q);
void OnActivitySubmitActivityTask(const Request& q);
void OnActivitySetUserJoined(const Request& q);
void OnActivityHasActivity(const Request& q);
void OnTrainAddTrainSpecial(const Request& q);
void OnNoticeSetReadNotice(const Request& q);
void OnLibraryHitItem(const Request& q);
void OnMenuIsShowPrizeNewIcon(const Request& q);
void OnMenuAlreadyShowPrizeNewIcon(const Request& q);

// Dubbing.
void OnScorePublishDubbingData(const Request& q);
void OnDubbingUpdatePublishDubbingData(const Request& q);

// A unit's or an activity's page fragments.
void OnTplGetInnerTplFmtHtml(const Request& q);
void OnTplGetInnerTplFmtHtmlL2(const Request& q);
void OnTplGetActivityInnerTplFmtHtml(const Request& q);
void OnTplGetActivityInnerTplFmtHtmlL2(const Request& q);

// The log-out and the evaluation settings.
void OnUserLoginOut(const Request& q);
void OnEvalGetConfig(const Request& q);
void OnEvalGetConfigNew(const Request& q);

}  // namespace query
}  // namespace zavenko
