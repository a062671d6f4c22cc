// The book list's page walk and the resource catalogues after it; FILE thread.
#include "zavenko/bindings/book_list_sync.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/call_guarded.h"
#include "zavenko/bindings/staged_list_sync.h"
#include "zavenko/bindings/sync_wait.h"
#include "zavenko/bindings/timestamped_list_sync.h"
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
void SyncCatalog(ZavRunner* runner, bool teacher, ListSyncDone done) {
  const std::string server = runner->GetServerUrl();
  const std::string session = UInt64ToString(runner->GetSessionKey());
  const std::string stamp = runner->GetBookCatalogTimeStamp();
  StagedListPlan<Request> plan;
  // The teacher's list asks a refused page again: once after a pause, then up to
  // kRefusedTries times. The pause is a delayed task, never a sleep on the file thread.
  struct Tries {
    bool refused = false;  // the last first try of a page was refused, not lost
    int again = 0;         // tries of the current page after its refusal
  };
  auto tries = std::make_shared<Tries>();
  plan.fetch = [server, session, stamp, teacher, tries](int index) -> std::unique_ptr<Request> {
    // Every try is a request of its own: a reply once refused never judges a later one.
    auto attempt = [&](std::unique_ptr<Request>* out) {
      *out = std::make_unique<Request>(server);
      (*out)->SetParams(session, stamp, std::to_string(index));
      return (*out)->ExecuteGet();
    };
    std::unique_ptr<Request> page;
    if (tries->again > 0) {
      if (attempt(&page) && page->IsResultOk()) {
        *tries = Tries();
        return page;
      }
      return nullptr;
    }
    tries->refused = false;
    bool got = attempt(&page);
    if (!got && teacher) got = attempt(&page);
    if (!got) return nullptr;
    if (page->IsResultOk()) return page;
    tries->refused = teacher;
    return nullptr;
  };
  plan.again = [tries](int) {
    if (tries->again == 0 && !tries->refused) return -1;
    if (tries->again++ == 0) return SyncPauseMs(kRefusedWaitMs);
    return tries->again <= kRefusedTries ? 0 : -1;
  };
  plan.total = [](Request& r) { return r.GetTotalPage(); };
  plan.parse = [](Request& r, bool first) { return r.Parse(first); };
  plan.stamp = [](Request& r) { return r.GetTimestamp(); };
  StartStagedListWalk(
      std::move(plan),
      UserListWalk(
          runner, 0, [runner](const std::string& stamp) { runner->SetBookCatalogTimeStamp(stamp); },
          std::move(done)));
}

}  // namespace

void SyncBookCatalog(bool teacher, ListSyncDone done) {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return done(false);
  if (teacher)
    SyncCatalog<BookListTeacherRequest>(runner, true, std::move(done));
  else
    SyncCatalog<BookListNewRequest>(runner, false, std::move(done));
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
