#include "zavenko/bindings/timestamped_list_sync.h"

#include <ctime>
#include <memory>
#include <string>

#include "zavenko/bindings/staged_list_sync.h"
#include "zavenko/bindings/sync_wait.h"
#include "zavenko/net/book_catalog_requests.h"
#include "zavenko/net/paper_part_cartoon_requests.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace {

constexpr int kFilmPageIntervalMs = 1000;

std::string Session(ZavRunner* runner) { return UInt64ToString(runner->GetSessionKey()); }

std::string NowStamp14() {
  std::tm t{};
  ToLocalTime(t, static_cast<int64_t>(std::time(nullptr)));
  return FormatTimestamp14(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                           t.tm_sec);
}

}  // namespace

bool SyncPartAbcList() {
  return SyncPlainListWithStamp<PartListRequest>(&ZavRunner::GetPartAbcCatalogTimeStamp,
                                                 &ZavRunner::SetPartAbcCatalogTimeStamp);
}

bool SyncEvaluationList() {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return false;
  StagedListPlan<PaperListRequest> plan;
  plan.fetch = PlainListFetch<PaperListRequest>(runner->GetServerUrl(), Session(runner),
                                                runner->GetEvaluationTimeStamp());
  plan.total = [](PaperListRequest& r) { return r.GetTotalPage(); };
  plan.total_from_every_page = true;
  plan.parse = [](PaperListRequest& r, bool) { return r.Parse(true); };
  plan.stamp = [](PaperListRequest& r) { return r.GetTimestamp(); };
  std::string stamp;
  if (!RunStagedListSync(runner->GetUserDb(), plan, &stamp)) return false;
  runner->SetEvaluationTimeStamp(stamp);
  return true;
}

bool SyncFilmTrackList() {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return false;
  const std::string base = runner->GetServerUrl();
  const std::string session = Session(runner);
  StagedListPlan<GetCartoonListRequest> plan;
  plan.fetch = [&](int index) -> std::unique_ptr<GetCartoonListRequest> {
    SyncWait(kFilmPageIntervalMs);  // at most one page a second
    auto page = std::make_unique<GetCartoonListRequest>(base);
    page->SetParams(session, NowStamp14(), std::to_string(index + 1));
    if (!page->ExecuteGet() || !page->IsCodeOk()) return nullptr;
    return page;
  };
  plan.total = [](GetCartoonListRequest& r) { return r.GetTotalPage(); };
  plan.parse = [](GetCartoonListRequest& r, bool first) { return r.Parse(first); };
  plan.stamp = [](GetCartoonListRequest& r) { return r.GetTimestamp(); };
  std::string stamp;
  if (!RunStagedListSync(runner->GetUserDb(), plan, &stamp)) return false;
  runner->SetFilmTrackCatalogTimeStamp(stamp);
  return true;
}

bool SyncBookExerciseList() {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return false;
  const std::string base = runner->GetApiUrl();
  const std::string session = Session(runner);
  const std::string old_stamp = runner->GetBookExerciseTimeStamp();
  StagedListPlan<GetExamQuestionExistBookRequest> plan;
  plan.fetch = [&](int index) -> std::unique_ptr<GetExamQuestionExistBookRequest> {
    auto page = std::make_unique<GetExamQuestionExistBookRequest>(base);
    page->SetParams(session, old_stamp, std::to_string(index));
    if (!page->ExecuteGet() || !page->IsArrayReply()) return nullptr;
    return page;
  };
  plan.total = [](GetExamQuestionExistBookRequest& r) { return r.GetTotalPage(); };
  plan.parse = [](GetExamQuestionExistBookRequest& r, bool) { return r.Parse(true); };
  plan.stamp = [](GetExamQuestionExistBookRequest& r) { return r.GetTimestamp(); };
  std::string stamp;
  if (!RunStagedListSync(runner->GetUserDb(), plan, &stamp)) return false;
  runner->SetBookExerciseTimeStamp(stamp);
  return true;
}

}  // namespace zavenko
