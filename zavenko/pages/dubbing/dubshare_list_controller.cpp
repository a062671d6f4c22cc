// The shared-dubbing lists (dubshare_list_controller.h).
#include "zavenko/pages/dubbing/dubshare_list_controller.h"

#include <cstdint>
#include <map>
#include <vector>

#include "zavenko/pages/dubbing/dubshare_rows.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

ZAV_REGISTER_PAGE_CONTROLLER(DubshareListController);
ZAV_REGISTER_PAGE_CONTROLLER(MyDubshareListController);

namespace {

constexpr int32_t kDefaultPageRows = 100;

int32_t NotBelowZero(int32_t value) { return value < 0 ? 0 : value; }

// Reads the options and the listed dubbings of `where` for the page, and hands them to
// `fill`; without a signed-in user only "REF_UNITID" is set.
template <class Fill>
std::string RenderList(tmpl::Template& page, int32_t ref_unit_id, const std::string& where,
                       const std::string& order, Fill&& fill) {
  page["REF_UNITID"] = ref_unit_id;
  ZavRunner* runner = ZavRunner::Get();
  return page_kit::RenderOrEmptyPage(page, [&] {
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    if (!db) return;
    dubbing::DubUnitOptions options;
    page["OPTION_INFO"] = dubbing::ReadUnitOptions(db, runner, &options);
    std::vector<dubbing::SharedDubbing> listed =
        dubbing::ReadListedDubbings(db, runner, where, order, &options);
    fill(runner, listed);
  });
}

}  // namespace

std::string DubshareListController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const int32_t ref_unit_id = NotBelowZero(page_kit::ReadDecimal(params["refUnitId"]));
  const int64_t page_no = NotBelowZero(page_kit::ReadDecimal(params["pageNo"]));
  int64_t page_rows = page_kit::ReadDecimal(params["pageNum"]);
  if (page_rows <= 0) page_rows = kDefaultPageRows;
  const std::string where = ref_unit_id > 0
                                ? "unitId == " + std::to_string(ref_unit_id) + " AND isDel <> 1"
                                : std::string("isDel <> 1");
  tmpl::Template page(templatePath);
  return RenderList(
      page, ref_unit_id, where, " _ID DESC",
      [&](ZavRunner* runner, std::vector<dubbing::SharedDubbing>& listed) {
        const int64_t total = static_cast<int64_t>(listed.size());
        page["PAGE_NO"] = static_cast<long long>(page_no + 1);
        page["PAGE_NUM"] = static_cast<long long>(page_rows);
        page["PAGE_NUMS"] = static_cast<long long>((total + page_rows - 1) / page_rows);
        const int32_t user_id = runner->GetCurUserId();
        const std::string app_dir = runner->GetAppDir();
        const std::string server_url = runner->GetServerUrl();
        tmpl::Loop rows;
        for (int64_t i = page_no * page_rows; i < total && i < (page_no + 1) * page_rows; ++i)
          rows.push_back(dubbing::DubbingCells(listed[static_cast<size_t>(i)], true, user_id,
                                               app_dir, server_url));
        page["RECORD_COUNT"] = static_cast<long long>(total);
        page["UNIT_INFO"] = std::move(rows);
      });
}

std::string MyDubshareListController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const int32_t ref_unit_id = NotBelowZero(page_kit::ReadDecimal(params["refUnitId"]));
  ZavRunner* runner = ZavRunner::Get();
  const int32_t user_id = runner ? runner->GetCurUserId() : -1;
  std::string where = "userId == " + std::to_string(user_id) + " AND isDel <> 1";
  if (ref_unit_id > 0) where += " AND unitId == " + std::to_string(ref_unit_id) + " ";
  tmpl::Template page(templatePath);
  return RenderList(
      page, ref_unit_id, where, "",
      [&](ZavRunner* runner, std::vector<dubbing::SharedDubbing>& listed) {
        const std::string app_dir = runner->GetAppDir();
        const std::string server_url = runner->GetServerUrl();
        tmpl::Loop rows;
        for (dubbing::SharedDubbing& dubbing : listed)
          rows.push_back(dubbing::DubbingCells(dubbing, false, user_id, app_dir, server_url));
        page["RECORD_COUNT"] = static_cast<long long>(listed.size());
        page["UNIT_INFO"] = std::move(rows);
      });
}

}  // namespace zavenko
