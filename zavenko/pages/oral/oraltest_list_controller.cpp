// The oral test units for the signed-in user (oraltest_list_controller.h).
#include "zavenko/pages/oral/oraltest_list_controller.h"

#include "zavenko/pages/oral/oral_unit_cards.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(OraltestListController);

constexpr int32_t kPrimaryUnits = 4, kJuniorUnits = 5, kSeniorUnits = 6;

bool IsOneOf(const std::string& grade, const char* a, const char* b, const char* c) {
  return grade == a || grade == b || grade == c;
}

}  // namespace

std::string OraltestListController::render(const std::string&) {
  ZavRunner* runner = ZavRunner::Get();
  oral_cards::CardsOf cards;
  cards.package_base = oral_cards::PackageBase(runner);
  cards.default_picture = "images/muban_shu18.jpg";
  cards.with_open_flag = true;
  tmpl::Template page(templatePath);
  const std::string grade = runner ? runner->GetCurUserGradeName() : std::string();
  std::string area = runner ? runner->GetCurUserArea() : std::string();
  Trim(area);

  // A catalogue that cannot be read shows as a list that could not be read, not as a blank
  // page.
  const bool read = page_kit::ReadPartially([&] {
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    if (!db) return;
    tmpl::Loop rows;
    if (IsOneOf(grade, "高一", "高二", "高三")) {
      cards.unit_type = kSeniorUnits;
      rows = oral_cards::ReadCards(db, oral_cards::UnitsOfType(kSeniorUnits), cards, runner);
    } else {
      cards.unit_type = IsOneOf(grade, "七年级", "八年级", "九年级") ? kJuniorUnits : kPrimaryUnits;
      rows = oral_cards::ReadCards(db, oral_cards::UnitsOfTypeInArea(cards.unit_type, area),
                                   cards, runner);
      // Nothing in the area: whatever the grade, the first level that has units at all.
      for (int32_t type : {kSeniorUnits, kJuniorUnits, kPrimaryUnits}) {
        if (!rows.empty()) break;
        cards.unit_type = type;
        rows = oral_cards::ReadCards(db, oral_cards::UnitsOfType(type), cards, runner);
      }
    }
    page["UNIT_INFO"] = std::move(rows);
  });
  if (!read) page["LIST_ERROR"] = oral_cards::kListUnreadable;
  return page.process();
}

}  // namespace zavenko
