// The home page after sign-in. The session key is not written into the page: a page that
// needs it asks the `app` native, so the render neither shows it in markup nor waits on a
// sign-in over the network while it serves the page.
#include "zavenko/pages/catalog/main_afterlogin_controller.h"

#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/string_util.h"
#include "zavenko/util/time_text.h"

namespace zavenko {

ZAV_REGISTER_PAGE_CONTROLLER(MainAfterloginController);

std::string MainAfterloginController::render(const std::string&) {
  return RenderAt(templatePath, ZavRunner::Get(), time(nullptr));
}

std::string MainAfterloginController::RenderAt(const std::string& template_path, ZavRunner* runner,
                                               time_t now) {
  tmpl::Template page(template_path);
  return page_kit::RenderThroughRunner(page, [&] {
    std::tm local{};
    ToLocalTime(local, now);
    page["YEAR"] = local.tm_year + 1900;
    page["MONTH"] = local.tm_mon + 1;
    page["DAY"] = local.tm_mday;

    int32_t todo = 0, unfinished = 0;
    if (runner) runner->GetTaskListNums(&todo, &unfinished);
    page["TODO_NUM"] = todo;
    page["UNFINISH_NUM"] = unfinished;

    int32_t total = 0;
    double best = 0.0;
    int64_t t = now;
    for (int n = 7; n >= 1; --n) {
      std::tm day{};
      ToLocalTime(day, t);
      std::string key = FormatDate8(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
      int32_t count = 0;
      double average = 0.0;
      if (runner) runner->GetDayAverageScore(&count, &average, key);
      total += count;
      if (best < average) best = average;
      const std::string number = std::to_string(n);
      page["DAY" + number + "_SCORE"] = FormatString("%.1f", average);
      page["DAY" + number + "_DATE"] = FormatString("%d月%d日", day.tm_mon + 1, day.tm_mday);
      t -= 86400;
    }
    page["CJFX_NUM"] = total;
    page["CJFX_SCORE"] = FormatString("%.1f", best);
    page["HAS_TRAIN_RECORD"] = total > 0;
    page["HAS_EXAMINATION"] = runner && runner->CheckHasPqbk() > 0;
  });
}

}  // namespace zavenko
