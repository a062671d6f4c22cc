// The homework tasks, their remarks and the assigned tests with their papers: paged lists of
// the signed-in user, each page stored in one transaction.
//
// One object per page on its caller's thread. Entries without an integer key are skipped:
// stored under 0 they would merge unrelated entries into one row.
#pragma once

#include <string>

#include "zavenko/net/paged_list_request.h"

namespace zavenko {

// Tasks into "zav_tasklist", written from the last entry to the first so that of two
// entries with one task id the first stays; a stored task keeps its submitted mark.
class TaskListRequest : public PagedListRequest {
 public:
  explicit TaskListRequest(const std::string& base_url);
  bool Parse();
};

// One remark row per task in "zav_taskremark"; a later remark replaces the text.
class TaskRemarkRequest : public PagedListRequest {
 public:
  explicit TaskRemarkRequest(const std::string& base_url);
  bool Parse();
};

// Tests into "zav_testTimeInfo" and each test's papers into "zav_evaluation" (keyed by test
// and paper). The first-page flag changes nothing: test rows are never emptied.
class TestListRequest : public PagedListRequest {
 public:
  explicit TestListRequest(const std::string& base_url);
  bool Parse(bool first_page);
};

}  // namespace zavenko
