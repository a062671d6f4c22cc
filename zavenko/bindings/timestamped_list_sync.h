// The list syncs of the signed-in user that keep a stamp per list: the four timestamped lists
// ("JsExt.SyncPartList", "JsExt.SyncEvaluation", "JsExt.SyncFilmTrackList",
// "JsExt.SyncBookExerciseList") and the plain paged lists of the task and test requests.
// Each copies one list of the service into the user's database and keeps its new stamp.
//
// Each walks its pages as file-thread tasks (StartStagedListWalk): a service that announces
// hundreds of pages, or the cartoon list's one page a second, never keeps sign-in or any
// other file-thread request waiting for the walk's end. A walk is given up, storing nothing,
// once the user it began for is no longer signed in. Start on FILE; `done` runs there, true
// when the list was stored to its last page and its stamp kept.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "zavenko/bindings/list_sync_delegate.h"
#include "zavenko/bindings/staged_list_sync.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

// A walk into the signed-in user's database, given up when that sign-in ends; a list stored
// whole has its stamp kept with `keep` before `done` hears true.
StagedListWalk UserListWalk(ZavRunner* runner, int pause_ms,
                            std::function<void(const std::string& stamp)> keep, ListSyncDone done);

// A plain paged list of the signed-in user from the stamp the runner keeps (`get`), the new
// stamp kept (`set`) once the list was stored to its last page; `parse(request, first)` stores
// one page (by default `Request::Parse(first)`).
template <typename Request>
void SyncPlainListWithStamp(
    std::string (ZavRunner::*get)(), void (ZavRunner::*set)(const std::string&), ListSyncDone done,
    std::function<bool(Request&, bool first)> parse = [](Request& r, bool first) {
      return r.Parse(first);
    }) {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) {
    done(false);
    return;
  }
  StartStagedListWalk(
      PlainListPlan<Request>(runner->GetServerUrl(), UInt64ToString(runner->GetSessionKey()),
                             (runner->*get)(), std::move(parse)),
      UserListWalk(
          runner, 0, [runner, set](const std::string& stamp) { (runner->*set)(stamp); },
          std::move(done)));
}

// Part A/B/C units, pages from "0"; a complete list replaces the table.
void SyncPartAbcList(ListSyncDone done);
// Evaluation papers, pages from "0"; the page count follows the latest reply (up to the cap).
void SyncEvaluationList(ListSyncDone done);
// Cartoon dubbing clips, pages from "1", one page a second, each with the current local time
// as its stamp; a complete list replaces the table.
void SyncFilmTrackList(ListSyncDone done);
// The books that have exercise questions: one page, a JSON array, replacing the table.
void SyncBookExerciseList(ListSyncDone done);

}  // namespace zavenko
