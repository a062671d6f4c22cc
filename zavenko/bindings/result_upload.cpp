// The uploads of the pending rows, one after another, and the page walks of the two lists that
// come back; FILE thread.
#include "zavenko/bindings/result_upload.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "zavenko/bindings/staged_list_sync.h"
#include "zavenko/bindings/timestamped_list_sync.h"
#include "zavenko/db/sql.h"
#include "zavenko/net/activity_requests.h"
#include "zavenko/net/notice_points_requests.h"
#include "zavenko/net/result_list_requests.h"
#include "zavenko/net/submission_requests.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

// Refusals of this run by row ("<user>:<kind>:<key>"), so that a row the service keeps
// refusing is not offered again and again.
std::mutex g_refusals_mutex;  // guards g_refusals
// Counts by the key RefusalKey builds. They live in memory alone, so each start of the program
// begins from zero, whatever the rows in the database say.
std::map<std::string, int> g_refusals;

// User 7, kind "dubbing" and key "15" give "7:dubbing:15". The user id keeps one user's refusals
// from blocking another's rows, and the kind keeps equal row ids of different tables apart.
std::string RefusalKey(int user, const char* kind, const std::string& key) {
  return std::to_string(user) + ":" + kind + ":" + key;
}
// With kMaxRefusalsPerRun at 3, a key refused three times is given up, so a fourth offer is never
// sent. A key that was never counted is not in the map and is not given up.
bool GivenUp(const std::string& key) {
  std::lock_guard<std::mutex> lock(g_refusals_mutex);
  auto it = g_refusals.find(key);
  return it != g_refusals.end() && it->second >= kMaxRefusalsPerRun;
}
// The map's operator[] creates a missing count as 0, so the first refusal leaves 1. Callers count
// only an answered refusal, not a transfer that failed, so a broken connection uses up none of a
// row's tries.
void CountRefusal(const std::string& key) {
  std::lock_guard<std::mutex> lock(g_refusals_mutex);
  ++g_refusals[key];
}

// The readers below take a missing value as 0 or empty text, so a row lacking a column is still
// sent with that default instead of ending the upload.
int64_t Int(sql::Record* row, const char* column) {
  const sql::FieldValue* v = row->getValue(column);
  return v ? v->asInteger() : 0;
}
double Double(sql::Record* row, const char* column) {
  const sql::FieldValue* v = row->getValue(column);
  return v ? v->asDouble() : 0;
}
// Text leaves the database as UTF-8 and is converted to the ANSI code page here, so whatever is
// built from it, request fields and refusal keys alike, is already converted.
std::string Text(sql::Record* row, const char* column) {
  const sql::FieldValue* v = row->getValue(column);
  return v ? Utf8ToAnsi(v->asString()) : std::string();
}
std::string RowId(sql::Record* row) {
  const sql::FieldValue* v = row->getKeyIdValue();
  return v ? std::to_string(v->asInteger()) : std::string();
}

// The sign-in as it stood when the upload began. Session and user are copied once, so every step
// of one upload speaks for the same user; the two pointers are borrowed.
struct Context {
  ZavRunner* runner;
  sql::Database* db;
  std::string server;
  std::string session;
  int user;
};

// One zav_resultlist row in the types the requests take. The sign of objId chooses the route: zero
// goes alone, positive is a task sent in a batch, negative is an activity whose columns carry
// other meanings.
struct ResultFields {
  int objId, unitId, type, actionType, state, fileNo;
  float fraction;
  std::string uuid, taskTime, files;
};

// Gives the columns as stored; the remapping of activity rows and the rewriting of the recording
// names are left to the callers.
ResultFields ReadResult(const Context& c, sql::Record* row) {
  ResultFields f;
  f.objId = static_cast<int>(Int(row, "objId"));
  f.unitId = static_cast<int>(Int(row, "unitId"));
  f.type = static_cast<int>(Int(row, "type"));
  f.actionType = static_cast<int>(Int(row, "actionType"));
  f.state = static_cast<int>(Int(row, "state"));
  f.fileNo = static_cast<int>(Int(row, "fileNo"));
  f.fraction = static_cast<float>(Double(row, "fraction"));
  f.uuid = Text(row, "resultUuid");
  f.taskTime = Text(row, "taskTime");
  f.files = Text(row, "sendData");
  return f;
}

// A refused row gets isUploaded -1 but keeps isLocalOnly, and the queries select on isLocalOnly,
// so a later request finds it again. Only acceptance takes it out of the pending set.
void MarkResult(sql::TableHandle& table, sql::Record* row, bool accepted) {
  if (accepted) row->setBool("isLocalOnly", false);
  row->setInteger("isUploaded", accepted ? 1 : -1);
  table.updateRecord(row);
}

// Practice and activity results one by one; the tasks met are gathered for their batches.
bool SendSingleResults(const Context& c, std::set<int>* tasks) {
  sql::TableHandle table(c.db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
  if (!table.exists()) return true;
  table.open("isLocalOnly == 1 AND isReady == 1", "_ID");
  bool ok = true;
  for (int i = 0; i < table.recordCount(); ++i) {
    sql::Record* row = table.getRecord(i);
    if (!row) continue;
    ResultFields f = ReadResult(c, row);
    int activity = 0, stage = 0, group = 0, resource = 0;
    // An activity row with objId -3, unitId 12, type 4 and actionType 9 is activity 12, stage 3,
    // group 4, resource 9. These must be copied out before type and actionType are overwritten:
    // type then says only whether there are recordings (1) or not (0), and actionType is 1.
    if (f.objId < 0) {
      activity = f.unitId;
      stage = -f.objId;
      group = f.type;
      resource = f.actionType;
      f.type = f.files.empty() ? 0 : 1;
      f.actionType = 1;
    }
    // Has to follow the remapping above, which tests the raw list and can replace type. Rows of
    // type 10 send their stored text unchanged.
    if (f.type != 10) f.files = ResultRecordingNames(f.files, f.uuid, c.user);
    // Task rows are only noted here, before any refusal check, because their refusals are counted
    // per task and not per row. The set drops duplicates, so a task with five rows makes one
    // batch.
    if (f.objId > 0) {
      tasks->insert(f.objId);
      continue;
    }
    // The row id is added to the uuid so that two rows sharing a uuid, or having none, are still
    // counted apart.
    const std::string key = RefusalKey(c.user, "result", f.uuid + "#" + RowId(row));
    if (GivenUp(key)) {
      // A row given up is still pending, so the step cannot report that everything was taken.
      ok = false;
      continue;
    }
    bool sent = false, accepted = false;
    if (f.objId == 0) {
      SendResultRequest request(c.server);
      request.SetParams(c.session, f.objId, f.unitId, f.type, f.actionType, f.fraction, f.uuid,
                        f.taskTime, f.state, f.fileNo, f.files);
      sent = request.ExecutePost();
      accepted = sent && request.IsResultOk();
    } else {
      SendActivityResultRequest request(c.server);
      request.SetParams(c.session, activity, stage, group, resource, f.type, f.actionType,
                        f.fraction, f.uuid, f.taskTime, f.state, f.fileNo, f.files);
      sent = request.ExecutePost();
      accepted = sent && request.IsResultOk();
    }
    // Returning before MarkResult leaves this row untouched, so a failed transfer is not recorded
    // as a refusal.
    if (!sent) return false;  // the service is not answering: the rest waits too
    if (!accepted) {
      ok = false;
      CountRefusal(key);
    }
    MarkResult(table, row, accepted);
  }
  return ok;
}

// The ready results of each task as one batch, lowest task first.
bool SendTaskBatches(const Context& c, const std::set<int>& tasks) {
  bool ok = true;
  // A std::set iterates in ascending order, which gives the lowest task first. After an early end
  // of the first step it holds only the tasks met up to that point.
  for (int task : tasks) {
    const std::string key = RefusalKey(c.user, "task", std::to_string(task));
    if (GivenUp(key)) {
      ok = false;
      continue;
    }
    sql::TableHandle table(c.db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
    // The rows are read again for this one task, in the same "_ID" order, and the handle stays
    // open so that the rows put into the batch are the ones marked after the reply.
    table.open("isLocalOnly == 1 AND isReady == 1 AND objId == " + std::to_string(task), "_ID");
    if (table.recordCount() == 0) continue;
    SendBatchResultRequest request(c.server);
    request.SetParams(c.session, task);
    for (int i = 0; i < table.recordCount(); ++i) {
      ResultFields f = ReadResult(c, table.getRecord(i));
      if (f.type != 10) f.files = ResultRecordingNames(f.files, f.uuid, c.user);
      request.AddResult(f.unitId, f.type, f.actionType, f.fraction, f.uuid, f.taskTime, f.state,
                        f.fileNo, f.files);
    }
    if (!request.ExecutePost()) return false;
    // One answer covers the whole batch: with four rows, either all four are marked accepted or
    // all four refused, and a refusal counts once against the task.
    const bool accepted = request.IsResultOk();
    if (!accepted) {
      ok = false;
      CountRefusal(key);
    }
    for (int i = 0; i < table.recordCount(); ++i) MarkResult(table, table.getRecord(i), accepted);
  }
  return ok;
}

// A refused dubbing is not written to at all. It stays at isPublished 0 and is selected again
// until its refusal count reaches the limit.
bool SendDubbings(const Context& c) {
  sql::TableHandle table(c.db->getHandle(), "zav_filmsharedtrack", sql::zav_filmsharedtrack_def);
  if (!table.exists()) return true;
  table.open("isPublished == 0 AND isReady == 1", "_ID");
  bool ok = true;
  for (int i = 0; i < table.recordCount(); ++i) {
    sql::Record* row = table.getRecord(i);
    if (!row) continue;
    const std::string key = RefusalKey(c.user, "dubbing", RowId(row));
    if (GivenUp(key)) {
      ok = false;
      continue;
    }
    SendSharedTrackRequest request(c.server);
    request.SetParams(c.session, static_cast<int>(Int(row, "unitId")),
                      static_cast<int>(Int(row, "publicType")), Text(row, "publicName"),
                      static_cast<float>(Double(row, "fraction")), Text(row, "taskTime"),
                      Text(row, "mp3File"));
    // A failed transfer leaves the loop at once; the rows already published keep their mark, since
    // each one is updated right after its own reply.
    if (!request.ExecuteGet()) return false;
    if (!request.IsResultOk()) {
      ok = false;
      CountRefusal(key);
      continue;
    }
    row->setBool("isPublished", true);
    table.updateRecord(row);
  }
  return ok;
}

// Works row by row like the dubbings: isUploaded changes only on acceptance, so a refused or
// unsent score is still selected by the next request.
bool SendPaperScores(const Context& c) {
  sql::TableHandle table(c.db->getHandle(), "zav_evaluationScore", sql::zav_evaluationScore_def);
  if (!table.exists()) return true;
  table.open(" isUploaded == 0 AND isDel = 0", "_ID");
  bool ok = true;
  for (int i = 0; i < table.recordCount(); ++i) {
    sql::Record* row = table.getRecord(i);
    if (!row) continue;
    const std::string key = RefusalKey(c.user, "paper", RowId(row));
    if (GivenUp(key)) {
      ok = false;
      continue;
    }
    SendPaperResultRequest request(c.server);
    // The service takes the evaluated score as "paperScore" and its detail as "partScore".
    request.SetParams(c.session, static_cast<int>(Int(row, "paperId")), Double(row, "evalScore"),
                      Text(row, "evalScoreDetail"), Text(row, "resultContent"),
                      Text(row, "reportContent"), static_cast<int>(Int(row, "testId")));
    if (!request.ExecutePost()) return false;
    if (!request.IsResultOk()) {
      ok = false;
      CountRefusal(key);
      continue;
    }
    row->setBool("isUploaded", true);
    table.updateRecord(row);
  }
  return ok;
}

// Each record is its own request and is marked before the next one goes out, so a step cut short
// repeats only what was not confirmed.
bool SendPointsRecords(const Context& c) {
  sql::TableHandle table(c.db->getHandle(), "zav_integalRecord", sql::zav_integalRecord_def);
  if (!table.exists()) return true;
  table.open(" isUploaded == 0 and isDel == 0", "_ID");
  bool ok = true;
  for (int i = 0; i < table.recordCount(); ++i) {
    sql::Record* row = table.getRecord(i);
    if (!row) continue;
    SendIntegrationRequest request(c.server);
    request.SetData(c.session, Text(row, "remark"), static_cast<int32_t>(Int(row, "objId")),
                    Double(row, "fraction"), Text(row, "createTime"), Double(row, "integral"),
                    static_cast<int32_t>(Int(row, "type")));
    if (!request.ExecuteGet()) return false;
    // Held as an int because three outcomes matter: negative ends the step, 0 passes over this
    // record and goes on, and positive marks it as uploaded.
    const int answer = request.IsResultOk();
    // Only a plain "result": true is taken as stored; a reply that says nothing usable (an
    // error page, a proxy's page) keeps the record for the next request.
    if (answer < 0) return false;
    if (answer == 0) {
      ok = false;
      continue;
    }
    row->setBool("isUploaded", true);
    table.updateRecord(row);
  }
  return ok;
}

// One list of the signed-in user as a page walk from its kept stamp; `keep` keeps the new one
// once the list was stored whole.
template <typename Request>
struct ListDownload {
  // Plan and walk are kept side by side so that a list can be prepared for the current sign-in now
  // and started later.
  StagedListPlan<Request> plan;
  StagedListWalk walk;
};

// Server address, session and stamp are copied into the plan here, so every page of the walk asks
// with the same three values even if the runner's change meanwhile. The stamp setter is passed as
// a member pointer and runs only after a complete store.
template <typename Request>
ListDownload<Request> DownloadList(ZavRunner* runner, const std::string& stamp,
                                   void (ZavRunner::*keep)(const std::string&), ListSyncDone done) {
  return {PlainListPlan<Request>(runner->GetServerUrl(), UInt64ToString(runner->GetSessionKey()),
                                 stamp, [](Request& r, bool) { return r.Parse(); }),
          UserListWalk(
              runner, 0, [runner, keep](const std::string& s) { (runner->*keep)(s); },
              std::move(done))};
}

}  // namespace

std::string ResultRecordingNames(const std::string& send_data, const std::string& uuid,
                                 int user_id) {
  std::string out;
  for (const std::string& item : SplitString(send_data, ";", false)) {
    if (item.empty()) continue;
    if (!out.empty()) out += "$";
    out += uuid + "@" + std::to_string(user_id) + "@" + item + ".mp3";
  }
  return out;
}

void ResetRefusalCountsForTesting() {
  std::lock_guard<std::mutex> lock(g_refusals_mutex);
  g_refusals.clear();
}

// Without an open user database there is nothing pending, which counts as success; without a
// runner the answer is false.
bool UploadPendingResults() {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return false;
  Context c{runner, runner->GetUserDb(), runner->GetServerUrl(),
            UInt64ToString(runner->GetSessionKey()), runner->GetCurUserId()};
  if (!c.db || !c.db->isOpen()) return true;
  bool ok = true;
  try {
    std::set<int> tasks;
    // The call stands left of "&&" so that it runs whatever ok already is: a failed step does not
    // keep the later ones from trying. The task batches must follow this step, which fills the set
    // they read.
    ok = SendSingleResults(c, &tasks) && ok;
    ok = SendTaskBatches(c, tasks) && ok;
    ok = SendDubbings(c) && ok;
    ok = SendPaperScores(c) && ok;
    ok = SendPointsRecords(c) && ok;
  } catch (const sql::Exception&) {
    // A database exception leaves the whole sequence, so the steps after it wait for the next
    // request. Rows marked earlier are not offered again.
    ok = false;
  }
  return ok;
}

void DownloadResultLists(ListSyncDone done) {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return done(false);
  // Both walks are set up now, for this request's sign-in: a sign-out or another sign-in
  // during the first ends the second before its first page.
  auto results_stored = std::make_shared<bool>(false);
  // Built before the results walk, whose callback owns it. If the results were stored and the
  // dubbings fail, the caller hears true; if both fail, false.
  auto dubbings =
      std::make_shared<ListDownload<SharedTrackListRequest>>(DownloadList<SharedTrackListRequest>(
          runner, runner->GetFilmSharedTrackTimeStamp(), &ZavRunner::SetFilmSharedTrackTimeStamp,
          [results_stored, done = std::move(done)](bool stored) {
            // Either list stored whole counts: the other is tried again by the next request.
            done(*results_stored || stored);
          }));
  ListDownload<ResultListRequest> results = DownloadList<ResultListRequest>(
      runner, runner->GetResultListTimeStamp(), &ZavRunner::SetResultListTimeStamp,
      [results_stored, dubbings](bool stored) {
        *results_stored = stored;
        // Runs whether or not the first list was stored. Moving out of the shared object is
        // allowed because a walk calls its done callback once.
        StartStagedListWalk(std::move(dubbings->plan), std::move(dubbings->walk));
      });
  StartStagedListWalk(std::move(results.plan), std::move(results.walk));
}

}  // namespace zavenko
