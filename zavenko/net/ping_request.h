// "index.do?action=ping": is the service there and answering as itself, and what is its
// clock. The first good answer of the process sets the server clock that request proofs use.
#pragma once

#include <string>

#include "zavenko/net/httpclient_abstract.h"

namespace zavenko {

class PingRequest : public httpclient_abstract {
 public:
  explicit PingRequest(const std::string& base_url);

  // Makes a fresh UUID for every URL, so a reused object checks against its last request.
  std::string BuildUrl() override;
  // The reply must start with the lower-case MD5 of the UUID sent; a time after "@" is
  // handed to the core's clock (which keeps only the first one).
  bool CheckReply();

  const std::string& hashcode() const { return hashcode_; }

 private:
  std::string hashcode_;
};

}  // namespace zavenko
