#include "zavenko/net/paged_list_request.h"

#include "zavenko/db/database.h"
#include "zavenko/net/query_value.h"

namespace zavenko {

PagedListRequest::PagedListRequest(const std::string& base_url, std::string path,
                                   int connect_timeout, int total_timeout, std::string page_key)
    : httpclient_abstract(base_url, connect_timeout, total_timeout, false),
      path_(std::move(path)),
      page_key_(std::move(page_key)) {}

void PagedListRequest::SetParams(const std::string& session_key, const std::string& stamp,
                                 const std::string& page_num) {
  sessionKey = session_key;
  timestamp = stamp;
  pageNum = page_num;
}

std::string PagedListRequest::BuildUrl() {
  return baseUrl + path_ + "&sessionKey=" + EncodeQueryValue(sessionKey) +
         "&timestamp=" + EncodeQueryValue(timestamp) + page_key_ + EncodeQueryValue(pageNum);
}

bool PagedListRequest::IsResultOk() { return zavenko::IsResultOk(Reply()); }

int PagedListRequest::GetTotalPage() {
  return IsResultOk() ? JsonInt(Reply(), "totalPage", -1) : -1;
}

std::string PagedListRequest::GetTimestamp() {
  return IsResultOk() ? JsonString(Reply(), "timestamp") : "";
}

bool StoreListPage(sql::Database* db, const std::function<void(sql::Database&)>& store) {
  if (!db || !db->isOpen()) return false;
  try {
    sql::Transaction transaction(*db);
    store(*db);
    transaction.commit();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

}  // namespace zavenko
