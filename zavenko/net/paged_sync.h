// One paged list sync as the sync requests run it: pages from 0 under the stored stamp, the
// page count read from page 0, each page stored by the list's own parser, and the server's new
// stamp handed back only after the last page was stored. Runs on its caller's thread (the file
// thread), one fresh request object per page.
#pragma once

#include <string>

namespace zavenko {

// A page count past this is no list of one user: the sync refuses it rather than walk it.
constexpr int kMaxSyncPages = 1000;

// True, with the last page's stamp in `new_stamp`, when every page was fetched and stored.
// False when a transfer fails, a reply is refused, a page does not store, the count is past
// kMaxSyncPages, or the count is 0 or missing (page 0 is stored all the same). Pages stored
// before a failure stay. `parse(request, first_page)` stores one page.
template <typename Request, typename Parse>
bool SyncPagedList(const std::string& server_url, const std::string& session_key,
                   const std::string& stamp, Parse parse, std::string* new_stamp) {
  int total = 0;
  for (int page = 0;; ++page) {
    Request request(server_url);
    request.SetParams(session_key, stamp, std::to_string(page));
    if (!request.ExecuteGet() || !request.IsResultOk()) return false;
    const bool first = page == 0;
    if (first) total = request.GetTotalPage();
    if (total > kMaxSyncPages) return false;
    if (!parse(request, first)) return false;
    if (page + 1 == total) {
      *new_stamp = request.GetTimestamp();
      return true;
    }
    if (page + 1 >= total) return false;
  }
}

}  // namespace zavenko
