// The part A, B and C lists (part_lists_controller.h).
#include "zavenko/pages/oral/part_lists_controller.h"

#include "zavenko/pages/oral/oral_unit_cards.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(PartAListController);
ZAV_REGISTER_PAGE_CONTROLLER(PartBListController);
ZAV_REGISTER_PAGE_CONTROLLER(PartCListController);

// The query is not read: a part list is the same for every query.
std::string RenderPartList(const std::string& template_path, int32_t unit_type,
                           const char* default_picture) {
  ZavRunner* runner = ZavRunner::Get();
  oral_cards::CardsOf cards;
  cards.unit_type = unit_type;
  cards.package_base = oral_cards::PackageBase(runner);
  cards.default_picture = default_picture;
  tmpl::Template page(template_path);
  page["VAR_GRADE"] = "";
  const bool read = page_kit::ReadPartially([&] {
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    if (!db) return;
    page["UNIT_INFO"] =
        oral_cards::ReadCards(db, oral_cards::UnitsOfType(unit_type), cards, runner);
  });
  if (!read) page["LIST_ERROR"] = oral_cards::kListUnreadable;
  return page.process();
}

}  // namespace

std::string PartAListController::render(const std::string&) {
  return RenderPartList(templatePath, 4, "images/L_030102.jpg");
}

std::string PartBListController::render(const std::string&) {
  return RenderPartList(templatePath, 5, "images/L_045602.jpg");
}

std::string PartCListController::render(const std::string&) {
  return RenderPartList(templatePath, 6, "images/L_070102.jpg");
}

}  // namespace zavenko
