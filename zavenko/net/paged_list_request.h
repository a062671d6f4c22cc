// The shape shared by the paged list requests: session key, sync stamp and page number in a
// fixed query tail, the result check, and the page count and new stamp of an accepted reply.
// The list classes derive from it and add their `Parse`; StoreListPage runs that store.
#pragma once

#include <functional>
#include <string>

#include "zavenko/net/httpclient_abstract.h"
#include "zavenko/net/json_reply.h"

namespace sql {
class Database;
}  // namespace sql

namespace zavenko {

class PagedListRequest : public httpclient_abstract {
 public:
  // `path` follows the base address ("index.do?action=tasklist"); `page_key` introduces
  // the page number ("&pageNum=", or "&pageSize=5&pageNum=" for the paper results).
  PagedListRequest(const std::string& base_url, std::string path, int connect_timeout,
                   int total_timeout, std::string page_key = "&pageNum=");

  void SetParams(const std::string& session_key, const std::string& stamp,
                 const std::string& page_num);
  std::string BuildUrl() override;

  bool IsResultOk();
  // "totalPage" of an accepted reply; -1 otherwise.
  int GetTotalPage();
  // "timestamp" of an accepted reply; empty otherwise.
  std::string GetTimestamp();

 protected:
  // The parsed reply root, or null when the reply does not parse.
  const rapidjson::Value* Reply() { return document.Root(response); }

  std::string sessionKey;
  std::string timestamp;
  std::string pageNum;
  JsonReply document;

 private:
  std::string path_;
  std::string page_key_;
};

// Stores one reply page into `db` inside one transaction: `store` runs (a first page empties
// its tables there too, so a failed page keeps the old rows) and the transaction commits.
// An `sql::Exception` rolls the page back, leaving the connection ready for its next user;
// the result is then false, as it is for a connection that is not open.
bool StoreListPage(sql::Database* db, const std::function<void(sql::Database&)>& store);

// Several pages stored as one: while a batch lives, StoreListPage on its thread and its
// database writes into the batch's transaction instead of one of its own, so a catalogue
// whose first page empties its tables is replaced only when every page is there. Commit
// keeps them all; a batch that ends uncommitted, or in which a page failed, undoes them all.
class ListPageBatch {
 public:
  explicit ListPageBatch(sql::Database* db);
  ~ListPageBatch();
  ListPageBatch(const ListPageBatch&) = delete;
  ListPageBatch& operator=(const ListPageBatch&) = delete;

  // False when the transaction could not begin (no connection) or a page failed in it.
  bool ok() const { return begun_ && !failed_; }
  // True when every page stored and the transaction committed.
  bool Commit();
  // Called by StoreListPage when a page of this batch failed.
  void MarkFailed() { failed_ = true; }

 private:
  sql::Database* db_;
  bool begun_ = false;
  bool failed_ = false;
  bool done_ = false;
  ListPageBatch* outer_;  // the batch this thread had before, restored at the end
};

}  // namespace zavenko
