// The user's textbook catalogue: the paged book lists (filed into four catalogue tables by
// book type) and the ids of the books that have exercise questions.
//
// Each object serves one page on its caller's thread; Parse writes the signed-in user's
// database, one page in one transaction, a first page's emptying included.
#pragma once

#include <string>

#include "zavenko/net/httpclient_abstract.h"
#include "zavenko/net/json_reply.h"
#include "zavenko/net/paged_list_request.h"

namespace zavenko {

class BookListRequestBase : public PagedListRequest {
 public:
  // Books of type 0 to 3 go to "zav_bookcatalog", "zav_bookextcatalog",
  // "zav_phoneticcatalog" and "zav_phonicscatalog"; other types and entries without an
  // integer "bookId" are skipped. A first page replaces the four tables. False, with nothing
  // changed, when the reply is refused, holds no "bookList" array, no user database is open,
  // or the database refuses a write.
  bool Parse(bool first_page);

 protected:
  BookListRequestBase(const std::string& base_url, const char* path);
};

class BookListNewRequest : public BookListRequestBase {
 public:
  explicit BookListNewRequest(const std::string& base_url)
      : BookListRequestBase(base_url, "index.do?action=booklist_new") {}
};

class BookListTeacherRequest : public BookListRequestBase {
 public:
  explicit BookListTeacherRequest(const std::string& base_url)
      : BookListRequestBase(base_url, "index.do?action=booklist_teacher") {}
};

// A single page driven like the paged lists: the three texts are kept but not sent.
class GetExamQuestionExistBookRequest : public httpclient_abstract {
 public:
  explicit GetExamQuestionExistBookRequest(const std::string& base_url);
  void SetParams(const std::string& session_key, const std::string& stamp,
                 const std::string& page_num) {
    sessionKey = session_key;
    timestamp = stamp;
    pageNum = page_num;
  }
  std::string BuildUrl() override;
  bool IsArrayReply();
  int GetTotalPage() { return 1; }
  std::string GetTimestamp() { return ""; }
  // Adds a "zav_bookexercise" row per new integer id; `clear_first` replaces the table.
  bool Parse(bool clear_first);

 private:
  std::string sessionKey, timestamp, pageNum;
  JsonReply document;
};

}  // namespace zavenko
