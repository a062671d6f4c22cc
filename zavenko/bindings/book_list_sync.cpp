#include "zavenko/bindings/book_list_sync.h"

#include <memory>
#include <string>

#include "engine/call_guarded.h"
#include "zavenko/bindings/staged_list_sync.h"
#include "zavenko/bindings/sync_wait.h"
#include "zavenko/net/book_catalog_requests.h"
#include "zavenko/net/lib_catalog_requests.h"
#include "zavenko/net/library_sync.h"
#include "zavenko/net/wordex_requests.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

constexpr int kRefusedWaitMs = 2000;
constexpr int kRefusedTries = 3;

template <typename Request>
bool SyncCatalog(ZavRunner* runner, bool teacher) {
  const std::string server = runner->GetServerUrl();
  const std::string session = UInt64ToString(runner->GetSessionKey());
  const std::string stamp = runner->GetBookCatalogTimeStamp();
  StagedListPlan<Request> plan;
  plan.fetch = [&](int index) -> std::unique_ptr<Request> {
    // Every try is a request of its own: a reply once refused never judges a later one.
    auto attempt = [&](std::unique_ptr<Request>* out) {
      *out = std::make_unique<Request>(server);
      (*out)->SetParams(session, stamp, std::to_string(index));
      return (*out)->ExecuteGet();
    };
    std::unique_ptr<Request> page;
    bool got = attempt(&page);
    if (!got && teacher) got = attempt(&page);
    if (!got) return nullptr;
    if (page->IsResultOk()) return page;
    if (!teacher) return nullptr;
    SyncWait(kRefusedWaitMs);
    for (int i = 0; i < kRefusedTries; ++i)
      if (attempt(&page) && page->IsResultOk()) return page;
    return nullptr;
  };
  plan.total = [](Request& r) { return r.GetTotalPage(); };
  plan.parse = [](Request& r, bool first) { return r.Parse(first); };
  plan.stamp = [](Request& r) { return r.GetTimestamp(); };
  std::string new_stamp;
  if (!RunStagedListSync(runner->GetUserDb(), plan, &new_stamp)) return false;
  runner->SetBookCatalogTimeStamp(new_stamp);
  return true;
}

}  // namespace

bool SyncBookCatalog(bool teacher) {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return false;
  return teacher ? SyncCatalog<BookListTeacherRequest>(runner, true)
                 : SyncCatalog<BookListNewRequest>(runner, false);
}

void SyncResourceCatalogsOnce() {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return;
  if (!runner->IsBookListSynced()) {
    const std::string resources = runner->GetResourceUrl();
    // Whatever one step throws ends that step only.
    engine::CallGuarded("word exercise catalogue", [&] { SyncWordExCatalog(resources); });
    for (const LibKind* kind : {&kListenLibKind, &kLexiconLibKind, &kGrammarLibKind})
      engine::CallGuarded("library catalogue", [&] { SyncLibraryCatalog(*kind, resources); });
  }
  // Set whatever the steps achieved: a failed step waits for the next run or a clear.
  runner->SetBookListSynced(true);
}

}  // namespace zavenko
