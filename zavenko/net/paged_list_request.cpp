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

namespace {
// The batch of the calling thread, if any; a batch belongs to the thread that made it.
thread_local ListPageBatch* t_batch = nullptr;
thread_local sql::Database* t_batch_db = nullptr;
}  // namespace

ListPageBatch::ListPageBatch(sql::Database* db) : db_(db), outer_(t_batch) {
  if (db_ && db_->isOpen()) {
    try {
      begun_ = db_->beginTransaction();
    } catch (const sql::Exception&) {
      begun_ = false;
    }
  }
  t_batch = this;
  t_batch_db = begun_ ? db_ : nullptr;
}

ListPageBatch::~ListPageBatch() {
  if (begun_ && !done_) {
    try {
      db_->rollbackTransaction();
    } catch (const sql::Exception&) {
      // The connection was closed meanwhile, which rolled the transaction back already.
    }
  }
  t_batch = outer_;
  t_batch_db = outer_ && outer_->begun_ ? outer_->db_ : nullptr;
}

bool ListPageBatch::Commit() {
  if (!ok() || done_) return false;
  try {
    db_->commitTransaction();
    done_ = true;
  } catch (const sql::Exception&) {
    failed_ = true;
  }
  return done_;
}

bool StoreListPage(sql::Database* db, const std::function<void(sql::Database&)>& store) {
  if (!db || !db->isOpen()) return false;
  if (t_batch && t_batch_db == db) {
    if (!t_batch->ok()) return false;
    try {
      store(*db);
      return true;
    } catch (const sql::Exception&) {
      t_batch->MarkFailed();
      return false;
    }
  }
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
