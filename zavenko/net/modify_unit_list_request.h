// "index.do?action=modifyUnitList": which downloaded units the service changed since the
// stamp the client last received, so start-up can discard them.
#pragma once

#include <string>
#include <vector>

#include "zavenko/net/httpclient_abstract.h"
#include "zavenko/net/json_reply.h"

namespace zavenko {

class ModifyUnitListRequest : public httpclient_abstract {
 public:
  explicit ModifyUnitListRequest(const std::string& base_url);

  void SetParam(const std::string& stamp) { timestamp = stamp; }
  std::string BuildUrl() override;

  bool IsResultOk();
  // The new stamp of an accepted reply; empty otherwise.
  std::string GetTimestamp();
  // One id per "updateList" entry, 0 for an entry without an integer "unitId".
  std::vector<int> GetUpdateList();

 private:
  std::string timestamp;
  JsonReply document;
};

}  // namespace zavenko
