// The signed-in user's own results brought back from the service: practice and homework
// results (a new homework result marks its task submitted), exam paper scores, and the
// user's published dubbings. Paged lists, each page stored in one transaction.
//
// One object per page on its caller's thread. A result without a UUID is skipped: under an
// empty key every such result would overwrite the one row.
#pragma once

#include <string>

#include "zavenko/net/paged_list_request.h"

namespace zavenko {

class ResultListRequest : public PagedListRequest {
 public:
  explicit ResultListRequest(const std::string& base_url);
  bool Parse();
};

// Scores are only added: a stored (test, paper) score is never overwritten.
class GetPaperResultListRequest : public PagedListRequest {
 public:
  explicit GetPaperResultListRequest(const std::string& base_url);
  bool Parse(bool first_page);
};

// One dubbing per user and cartoon unit; a stored one is replaced only by a newer one.
class SharedTrackListRequest : public PagedListRequest {
 public:
  explicit SharedTrackListRequest(const std::string& base_url);
  bool Parse();
};

}  // namespace zavenko
