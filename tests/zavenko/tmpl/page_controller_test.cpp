#include "zavenko/tmpl/page_controller.h"

#include <gtest/gtest.h>

#include <memory>

namespace zavenko {
namespace {

TEST(PageController, ParseQueryStringTakesPairsAsWritten) {
  using Map = std::map<std::string, std::string>;
  struct Case {
    const char* query;
    Map params;
  };
  const Case cases[] = {
      {"", {}},
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"Unit=3&unit=4", {{"Unit", "3"}, {"unit", "4"}}},
      {"a=1&a=2", {{"a", "1"}}},
      {"a=", {}},
      {"=b", {}},
      {"a", {}},
      {"a==b", {{"a", "b"}}},
      {"a=b=c", {}},
      {"&&a=1&", {{"a", "1"}}},
      {"name=%E4%B8%AD+x", {{"name", "%E4%B8%AD+x"}}},
      {"x=1&bad&y=2", {{"x", "1"}, {"y", "2"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageController::parseQueryString(c.query), c.params) << c.query;
  }
}

class CountingController : public PageController {
 public:
  CountingController(const std::string& path, int* destroyed)
      : PageController(path), destroyed_(destroyed) {}
  ~CountingController() override { ++*destroyed_; }
  std::string render(const std::string& query) override { return templatePath + "?" + query; }

 private:
  int* destroyed_;
};

TEST(PageController, RendersWithItsPathAndIsDestroyedThroughTheBase) {
  int destroyed = 0;
  std::unique_ptr<PageController> controller =
      std::make_unique<CountingController>("/web/a.tpl", &destroyed);
  EXPECT_EQ(controller->render("q=1"), "/web/a.tpl?q=1");
  controller.reset();
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace zavenko
