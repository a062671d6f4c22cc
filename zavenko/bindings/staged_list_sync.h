// The paged list syncs of the data requests. Every page is fetched first and held; only when
// the last page has arrived within the caps are they all stored, in one transaction. A sync
// given up part-way (a page that fails or is refused, a page count past the cap, the pages
// past their byte cap, a count that ends no list) stores nothing, so the stored list stays
// as it was; a catalogue whose first page empties its tables is replaced only whole. The
// stamp is handed back only after the store.
//
// StartStagedListWalk walks a list as one file-thread task per page, so that every other
// request queued on the file thread is answered between two pages, however many pages a
// service announces and however long it waits between them. There is no walk of a whole list
// in one task: that held sign-in and every other request for as long as the pages took.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/thread.h"
#include "zavenko/net/paged_list_request.h"

namespace sql {
class Database;
}  // namespace sql

namespace zavenko {

// A page count past this is no list of one user: the sync refuses it rather than walk it.
constexpr int kMaxSyncPages = 1000;

// The pages of one sync are held until they are stored; past this many reply bytes in all
// the sync gives up rather than hold more.
constexpr size_t kMaxStagedListBytes = 64u << 20;

template <typename Request>
struct StagedListPlan {
  // Page `index` (counted from 0) fetched and accepted; null when its transfer failed or its
  // reply was refused (`again` says whether it is asked for again).
  std::function<std::unique_ptr<Request>(int index)> fetch;
  // Asked when `fetch` answered null: the pause in milliseconds after which the same page is
  // fetched again (as a later task, the file thread answering others meanwhile), or -1 to
  // give the walk up. Null: never again.
  std::function<int(int index)> again;
  // The page count a reply announces (-1 when it announces none).
  std::function<int(Request&)> total;
  // The count is read from every page, not only the first (it may grow, up to the cap).
  bool total_from_every_page = false;
  // Stores one page; `first` marks page 0 (a catalogue empties its tables there).
  std::function<bool(Request&, bool first)> parse;
  std::function<std::string(Request&)> stamp;
};

// The pages of one sync, fetched one at a time and held until the list is whole.
template <typename Request>
class StagedListPages {
 public:
  explicit StagedListPages(const StagedListPlan<Request>& plan) : plan_(plan) {}
  StagedListPages(const StagedListPages&) = delete;
  StagedListPages& operator=(const StagedListPages&) = delete;

  // Fetches the next page. True while pages remain to be fetched (retry_pause_ms() says
  // whether the one just asked for is to be asked again); false once the walk has ended,
  // with the whole list in (complete()) or given up.
  bool FetchNext() {
    if (ended_) return false;
    retry_pause_ms_ = -1;
    const int index = static_cast<int>(pages_.size());
    if (index >= kMaxSyncPages) return End(false);
    std::unique_ptr<Request> page = plan_.fetch(index);
    if (!page) {
      retry_pause_ms_ = plan_.again ? plan_.again(index) : -1;
      return retry_pause_ms_ >= 0 || End(false);
    }
    if (index == 0 || plan_.total_from_every_page) total_ = plan_.total(*page);
    if (total_ > kMaxSyncPages) return End(false);
    bytes_ += page->GetResponse().size();
    if (bytes_ > kMaxStagedListBytes) return End(false);
    pages_.push_back(std::move(page));
    // A count below one ends after this page, and no list with it.
    if (index + 1 >= total_) return End(index + 1 == total_);
    return true;
  }

  bool complete() const { return complete_; }
  // After FetchNext answered true: the pause before the same page is fetched again, or -1
  // when the next page is due.
  int retry_pause_ms() const { return retry_pause_ms_; }

  // Stores every page in one batch and gives the last page's stamp: true only for a
  // complete list whose every page was stored and committed.
  bool Store(sql::Database* db, std::string* new_stamp) {
    if (!complete_ || pages_.empty()) return false;
    ListPageBatch batch(db);
    if (!batch.ok()) return false;
    for (size_t i = 0; i < pages_.size(); ++i)
      if (!plan_.parse(*pages_[i], i == 0)) return false;  // the batch undoes them all
    if (!batch.Commit()) return false;
    *new_stamp = plan_.stamp(*pages_.back());
    return true;
  }

 private:
  bool End(bool complete) {
    ended_ = true;
    complete_ = complete;
    return false;
  }

  const StagedListPlan<Request>& plan_;
  std::vector<std::unique_ptr<Request>> pages_;
  size_t bytes_ = 0;
  int total_ = 0;
  int retry_pause_ms_ = -1;
  bool ended_ = false;
  bool complete_ = false;
};

// A fetch of the plain paged form: session, stamp and page number (from 0) sent, "result"
// true accepted.
template <typename Request>
std::function<std::unique_ptr<Request>(int)> PlainListFetch(const std::string& base,
                                                            const std::string& session,
                                                            const std::string& stamp) {
  return [base, session, stamp](int index) -> std::unique_ptr<Request> {
    auto page = std::make_unique<Request>(base);
    page->SetParams(session, stamp, std::to_string(index));
    if (!page->ExecuteGet() || !page->IsResultOk()) return nullptr;
    return page;
  };
}

// The plain paged form: the count read from page 0, the stamp from the last page.
template <typename Request>
StagedListPlan<Request> PlainListPlan(const std::string& base, const std::string& session,
                                      const std::string& stamp,
                                      std::function<bool(Request&, bool first)> parse) {
  StagedListPlan<Request> plan;
  plan.fetch = PlainListFetch<Request>(base, session, stamp);
  plan.total = [](Request& r) { return r.GetTotalPage(); };
  plan.parse = std::move(parse);
  plan.stamp = [](Request& r) { return r.GetTimestamp(); };
  return plan;
}

// How a walk of StartStagedListWalk goes on between its pages and how it ends.
struct StagedListWalk {
  // Waited before every page, the first included (0: none; a page still waits behind what
  // was queued on the file thread before it).
  int pause_ms = 0;
  // Asked before every page and before the store; false gives the walk up (the user the
  // walk began for is no longer signed in). Null: always true.
  std::function<bool()> still_wanted;
  // The database the pages go to, asked when the list is whole.
  std::function<sql::Database*()> database;
  // Runs on the file thread once: true, with the new stamp, when the list was stored whole.
  std::function<void(bool stored, const std::string& stamp)> done;
};

namespace staged_list_detail {

template <typename Request>
struct WalkState {
  WalkState(StagedListPlan<Request> p, StagedListWalk w) : plan(std::move(p)), walk(std::move(w)) {}
  bool Wanted() const { return !walk.still_wanted || walk.still_wanted(); }

  const StagedListPlan<Request> plan;
  const StagedListWalk walk;
  StagedListPages<Request> pages{plan};
};

template <typename Request>
void Finish(const std::shared_ptr<WalkState<Request>>& state) {
  std::string stamp;
  const bool stored = state->pages.complete() && state->Wanted() &&
                      state->pages.Store(state->walk.database(), &stamp);
  state->walk.done(stored, stored ? stamp : std::string());
}

template <typename Request>
void Step(const std::shared_ptr<WalkState<Request>>& state);

// Queues the next page behind what waits on the file thread; a file thread that has
// stopped ends the walk at once.
template <typename Request>
void Next(const std::shared_ptr<WalkState<Request>>& state, int pause_ms) {
  if (!engine::PostDelayedTask(
          engine::ThreadId::FILE, [state] { Step(state); }, pause_ms))
    state->walk.done(false, std::string());
}

template <typename Request>
void Step(const std::shared_ptr<WalkState<Request>>& state) {
  if (state->Wanted() && state->pages.FetchNext()) {
    const int retry = state->pages.retry_pause_ms();
    Next(state, retry >= 0 ? retry : state->walk.pause_ms);
    return;
  }
  Finish(state);
}

}  // namespace staged_list_detail

// Starts walking `plan` as one file-thread task per page, as `walk` says; on the file thread.
template <typename Request>
void StartStagedListWalk(StagedListPlan<Request> plan, StagedListWalk walk) {
  auto state =
      std::make_shared<staged_list_detail::WalkState<Request>>(std::move(plan), std::move(walk));
  staged_list_detail::Next(state, state->walk.pause_ms);
}

}  // namespace zavenko
