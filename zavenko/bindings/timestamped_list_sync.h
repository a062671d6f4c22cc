// The four timestamped list syncs ("JsExt.SyncPartList", "JsExt.SyncEvaluation",
// "JsExt.SyncFilmTrackList", "JsExt.SyncBookExerciseList"): each copies one list of the
// service into one table of the signed-in user's database and keeps its stamp. File thread
// only; each answers true when its list was stored to its last page and the stamp kept.
#pragma once

#include <string>

#include "zavenko/bindings/staged_list_sync.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

// A plain paged list of the signed-in user from the stamp the runner keeps (`get`), the new
// stamp kept (`set`) once the list was stored to its last page; `Request::Parse(first)` stores
// one page. File thread only.
template <typename Request>
bool SyncPlainListWithStamp(std::string (ZavRunner::*get)(),
                            void (ZavRunner::*set)(const std::string&)) {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return false;
  std::string stamp;
  if (!RunPlainListSync<Request>(
          runner->GetUserDb(), runner->GetServerUrl(), UInt64ToString(runner->GetSessionKey()),
          (runner->*get)(), [](Request& r, bool first) { return r.Parse(first); }, &stamp))
    return false;
  (runner->*set)(stamp);
  return true;
}

// Part A/B/C units, pages from "0"; a complete list replaces the table.
bool SyncPartAbcList();
// Evaluation papers, pages from "0"; the page count follows the latest reply (up to the cap).
bool SyncEvaluationList();
// Cartoon dubbing clips, pages from "1", one page a second, each with the current local time
// as its stamp; a complete list replaces the table.
bool SyncFilmTrackList();
// The books that have exercise questions: one page, a JSON array, replacing the table.
bool SyncBookExerciseList();

}  // namespace zavenko
