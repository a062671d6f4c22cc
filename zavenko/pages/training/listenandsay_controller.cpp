// The listen-and-say outer page (listenandsay_controller.h).
#include "zavenko/pages/training/listenandsay_controller.h"

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/right_playlist_controller.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(ListenandsayController);

}  // namespace

int QueryEvalState(std::map<std::string, std::string>& params) {
  const std::string& text = params["evalState"];
  if (!text.empty()) return page_kit::ReadDecimal(text);
  ZavRunner* runner = ZavRunner::Get();
  return page_kit::EvalState(runner && runner->IsRealTimeEvalMode());
}

void SetUnitQueryCells(tmpl::Template& page, std::map<std::string, std::string>& params) {
  page["EVAL_STATE"] = QueryEvalState(params);
  page["_CALLER_"] = params["caller"];
  page["UNIT_ID"] = params["unitId"];
  page["UNIT_TYPE"] = params["unitType"];
  page["OBJ_ID"] = params["objId"];
  page["BOOK_TYPE"] = params["bookType"];
  page["BOOK_ID"] = params["bookId"];
  page["LESSON_ID"] = params["lessonId"];
  page["INTEGRAL_TYPE"] = page_kit::ReadDecimal(params["integralType"]);
}

std::string ListenandsayController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  SetUnitQueryCells(page, params);
  SetPlayListRows(page);
  return page.process();
}

}  // namespace zavenko
