/*
 * Asks which units changed since the stamp given to SetParam, then reads the new stamp and the
 * changed ids from the same reply. Both getters check the result first, so a refused reply yields
 * an empty stamp and an empty list.
 */
#include "zavenko/net/modify_unit_list_request.h"

#include "zavenko/net/query_value.h"

namespace zavenko {

ModifyUnitListRequest::ModifyUnitListRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 2, 4, false) {}

std::string ModifyUnitListRequest::BuildUrl() {
  return baseUrl + "index.do?action=modifyUnitList&timestamp=" + EncodeQueryValue(timestamp);
}

bool ModifyUnitListRequest::IsResultOk() { return zavenko::IsResultOk(document.Root(response)); }

std::string ModifyUnitListRequest::GetTimestamp() {
  return IsResultOk() ? JsonString(document.Root(response), "timestamp") : "";
}

std::vector<int> ModifyUnitListRequest::GetUpdateList() {
  std::vector<int> ids;
  if (!IsResultOk()) return ids;
  const rapidjson::Value* list = JsonMember(document.Root(response), "updateList");
  if (!list || !list->IsArray()) return ids;
  // Ids keep the reply's order, repeats included.
  for (const auto& entry : list->GetArray()) ids.push_back(JsonInt(&entry, "unitId", 0));
  return ids;
}

}  // namespace zavenko
