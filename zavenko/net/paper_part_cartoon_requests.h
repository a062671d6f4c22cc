// The separate exam papers, the speaking-exam part units and the cartoon dubbing clips: three
// paged catalogues of the signed-in user.
//
// Each object serves one page on its caller's thread; Parse writes the user's database, one
// page in one transaction (a first page's emptying included). Entries without an integer
// key are skipped: they could not be found again.
#pragma once

#include <string>

#include "zavenko/net/paged_list_request.h"

namespace zavenko {

// Papers into "zav_evaluation", next to the papers of tests, which it never touches; the
// list is only added to and updated.
class PaperListRequest : public PagedListRequest {
 public:
  explicit PaperListRequest(const std::string& base_url);
  bool Parse(bool first_page);
};

// Part units into "zav_partabccatalog"; a first page replaces the table.
class PartListRequest : public PagedListRequest {
 public:
  explicit PartListRequest(const std::string& base_url);
  bool Parse(bool first_page);
};

// Cartoon clips into "zav_filmtrackNewcatalog" (unit type 131), from the interface server
// whatever base address it is given, with a signed query; pages count from 1. A first page
// replaces the table.
class GetCartoonListRequest : public PagedListRequest {
 public:
  explicit GetCartoonListRequest(const std::string& base_url);
  std::string BuildUrl() override;
  bool IsCodeOk();
  // "totalPage" of the reply's "data" object; -1 when it is not there or the code check fails.
  int GetTotalPage();
  bool Parse(bool first_page);
};

// The paper unit type a grade name gives when the reply names none: 93 for senior high
// school grades, 92 for junior high school grades, 91 otherwise.
int PaperUnitTypeOfGrade(const std::string& grade_name);

}  // namespace zavenko
