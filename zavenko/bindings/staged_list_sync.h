// The paged list syncs of the data requests: every page is fetched first and then stored in
// one transaction, so a list whose first page empties its tables is replaced only once its
// last page has arrived, and a page that fails leaves the stored rows as they were plus what
// the pages before it brought (merged, nothing emptied). The stamp is handed back only after
// the last page was stored. Runs on the calling thread (the file thread).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
  // reply was refused (retries are the fetch's own business).
  std::function<std::unique_ptr<Request>(int index)> fetch;
  // The page count a reply announces (-1 when it announces none).
  std::function<int(Request&)> total;
  // The count is read from every page, not only the first (it may grow, up to the cap).
  bool total_from_every_page = false;
  // Stores one page; `first` marks page 0 of a complete sync (a catalogue empties its tables).
  std::function<bool(Request&, bool first)> parse;
  std::function<std::string(Request&)> stamp;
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

// True, with the last page's stamp in `new_stamp`, when every page was fetched and stored.
template <typename Request>
bool RunStagedListSync(sql::Database* db, const StagedListPlan<Request>& plan,
                       std::string* new_stamp) {
  std::vector<std::unique_ptr<Request>> pages;
  size_t bytes = 0;
  int total = 0;
  bool complete = false;
  for (int index = 0; index < kMaxSyncPages; ++index) {
    std::unique_ptr<Request> page = plan.fetch(index);
    if (!page) break;
    if (index == 0 || plan.total_from_every_page) total = plan.total(*page);
    // The page announcing a count past the cap is not stored and the walk ends there.
    if (total > kMaxSyncPages) break;
    bytes += page->GetResponse().size();
    if (bytes > kMaxStagedListBytes) break;
    pages.push_back(std::move(page));
    // A count below one ends after this page.
    if (index + 1 >= total) {
      complete = index + 1 == total;
      break;
    }
  }
  if (pages.empty()) return false;
  ListPageBatch batch(db);
  if (!batch.ok()) return false;
  for (size_t i = 0; i < pages.size(); ++i)
    if (!plan.parse(*pages[i], complete && i == 0)) return false;  // the batch undoes them all
  if (!batch.Commit()) return false;
  if (!complete) return false;
  *new_stamp = plan.stamp(*pages.back());
  return true;
}

// The plain paged form from the first fetch to the new stamp: the count read from page 0,
// `parse(request, first)` storing one page.
template <typename Request, typename Parse>
bool RunPlainListSync(sql::Database* db, const std::string& base, const std::string& session,
                      const std::string& stamp, Parse parse, std::string* new_stamp) {
  StagedListPlan<Request> plan;
  plan.fetch = PlainListFetch<Request>(base, session, stamp);
  plan.total = [](Request& r) { return r.GetTotalPage(); };
  plan.parse = parse;
  plan.stamp = [](Request& r) { return r.GetTimestamp(); };
  return RunStagedListSync(db, plan, new_stamp);
}

}  // namespace zavenko
