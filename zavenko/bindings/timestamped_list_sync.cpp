// The walks of the timestamped and plain paged list syncs; FILE thread.
#include "zavenko/bindings/timestamped_list_sync.h"

#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "zavenko/bindings/staged_list_sync.h"
#include "zavenko/net/book_catalog_requests.h"
#include "zavenko/net/paper_part_cartoon_requests.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace {

// The cartoon list's pages go out at most one a second.
constexpr int kFilmPageIntervalMs = 1000;

// The session key as decimal text, the form the list requests take as a parameter.
std::string Session(ZavRunner* runner) { return UInt64ToString(runner->GetSessionKey()); }

// The current local time as text. The C library counts tm_year from 1900 and tm_mon from 0, hence
// the additions: a tm_mon of 2 is passed as month 3.
std::string NowStamp14() {
  std::tm t{};
  ToLocalTime(t, static_cast<int64_t>(std::time(nullptr)));
  return FormatTimestamp14(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                           t.tm_sec);
}

}  // namespace

// Ties a walk to the user signed in at the moment of this call, so it has to be called while that
// sign-in is current. A walk started much later still checks against the values taken here.
StagedListWalk UserListWalk(ZavRunner* runner, int pause_ms,
                            std::function<void(const std::string& stamp)> keep, ListSyncDone done) {
  StagedListWalk walk;
  walk.pause_ms = pause_ms;
  // Other requests run between the pages: a sign-out or another sign-in among them ends
  // the walk, so one user's list never lands in another's database.
  const uint64_t session = runner->GetSessionKey();
  const int32_t user = runner->GetCurUserId();
  // The pointer is compared first, and "&&" stops there when it differs, so a runner that has been
  // replaced is never dereferenced. Session and user must both match: the same user signing in
  // again under a new session key also ends the walk.
  walk.still_wanted = [runner, session, user] {
    return ZavRunner::Get() == runner && runner->GetSessionKey() == session &&
           runner->GetCurUserId() == user;
  };
  // Looked up when the list is whole, right after still_wanted has agreed, so it is the database
  // of the user the walk began for.
  walk.database = [runner] { return runner->GetUserDb(); };
  walk.done = [keep = std::move(keep), done = std::move(done)](bool stored,
                                                               const std::string& stamp) {
    // The stamp is kept before done runs, so whatever the callback starts next already reads the
    // new one. A walk that stored nothing keeps the old stamp, and the next sync asks from there
    // again.
    if (stored) keep(stamp);
    done(stored);
  };
  return walk;
}

// Getter and setter must name the same stamp: the one sent with the request is the one replaced
// after a full store.
void SyncPartAbcList(ListSyncDone done) {
  SyncPlainListWithStamp<PartListRequest>(&ZavRunner::GetPartAbcCatalogTimeStamp,
                                          &ZavRunner::SetPartAbcCatalogTimeStamp, std::move(done));
}

void SyncEvaluationList(ListSyncDone done) {
  ZavRunner* runner = ZavRunner::Get();
  // The callback is answered on this path too, so a caller waiting for done always gets its reply.
  if (!runner) return done(false);
  StagedListPlan<PaperListRequest> plan;
  plan.fetch = PlainListFetch<PaperListRequest>(runner->GetServerUrl(), Session(runner),
                                                runner->GetEvaluationTimeStamp());
  plan.total = [](PaperListRequest& r) { return r.GetTotalPage(); };
  // If page 0 announces 2 pages and page 1 announces 3, the walk goes on to a third page instead
  // of ending after the second.
  plan.total_from_every_page = true;
  plan.parse = [](PaperListRequest& r, bool) { return r.Parse(true); };
  plan.stamp = [](PaperListRequest& r) { return r.GetTimestamp(); };
  StartStagedListWalk(
      std::move(plan),
      UserListWalk(
          runner, 0, [runner](const std::string& stamp) { runner->SetEvaluationTimeStamp(stamp); },
          std::move(done)));
}

// Unlike the other lists here, this one sends no kept stamp: each page carries the time at which
// it is requested. The stamp kept at the end still comes from the last reply.
void SyncFilmTrackList(ListSyncDone done) {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return done(false);
  const std::string base = runner->GetServerUrl();
  const std::string session = Session(runner);
  StagedListPlan<GetCartoonListRequest> plan;
  plan.fetch = [base, session](int index) -> std::unique_ptr<GetCartoonListRequest> {
    auto page = std::make_unique<GetCartoonListRequest>(base);
    // Taken when the page goes out, after its pause.
    page->SetParams(session, NowStamp14(), std::to_string(index + 1));
    // The plan sets no "again", so one failed or refused page ends the walk and nothing is stored.
    if (!page->ExecuteGet() || !page->IsCodeOk()) return nullptr;
    return page;
  };
  plan.total = [](GetCartoonListRequest& r) { return r.GetTotalPage(); };
  // Passes on whether this is page 0, where a catalogue empties its tables. All pages are stored
  // in one transaction, so a later page that fails brings the old rows back.
  plan.parse = [](GetCartoonListRequest& r, bool first) { return r.Parse(first); };
  plan.stamp = [](GetCartoonListRequest& r) { return r.GetTimestamp(); };
  // The interval is waited before the first page as well, so a list of three pages takes at least
  // three seconds.
  StartStagedListWalk(std::move(plan), UserListWalk(
                                           runner, kFilmPageIntervalMs,
                                           [runner](const std::string& stamp) {
                                             runner->SetFilmTrackCatalogTimeStamp(stamp);
                                           },
                                           std::move(done)));
}

// Has its own fetch because a page is accepted by IsArrayReply, not by the IsResultOk check of the
// plain form. It also asks the API address instead of the server address.
void SyncBookExerciseList(ListSyncDone done) {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return done(false);
  const std::string base = runner->GetApiUrl();
  const std::string session = Session(runner);
  // Read once before the walk, so every page is asked against the same stamp and belongs to the
  // same list.
  const std::string old_stamp = runner->GetBookExerciseTimeStamp();
  StagedListPlan<GetExamQuestionExistBookRequest> plan;
  plan.fetch = [base, session,
                old_stamp](int index) -> std::unique_ptr<GetExamQuestionExistBookRequest> {
    auto page = std::make_unique<GetExamQuestionExistBookRequest>(base);
    page->SetParams(session, old_stamp, std::to_string(index));
    if (!page->ExecuteGet() || !page->IsArrayReply()) return nullptr;
    return page;
  };
  plan.total = [](GetExamQuestionExistBookRequest& r) { return r.GetTotalPage(); };
  plan.parse = [](GetExamQuestionExistBookRequest& r, bool) { return r.Parse(true); };
  plan.stamp = [](GetExamQuestionExistBookRequest& r) { return r.GetTimestamp(); };
  StartStagedListWalk(std::move(plan), UserListWalk(
                                           runner, 0,
                                           [runner](const std::string& stamp) {
                                             runner->SetBookExerciseTimeStamp(stamp);
                                           },
                                           std::move(done)));
}

}  // namespace zavenko
