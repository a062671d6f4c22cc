// The controllers of the page library, found through the factory as the render entry finds
// them: each registers itself under its table name when the library is linked.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/temp_dir.h"
#include "zavenko/pages/catalog/load_error_controller.h"
#include "zavenko/tmpl/page_controller_factory.h"

namespace zavenko {
namespace {

TEST(PageControllerRegistration, WrittenControllersServeTheirNames) {
  zavtest::TempDir dir;
  // "aHR0cDovL3g=" is "http://x", "Z29uZQ==" is "gone".
  const std::string query = "failedUrl=aHR0cDovL3g=&errorCode=-6&errorText=Z29uZQ==";
  for (const char* name : {"load_error.tpl", "load_error_sso.tpl"}) {
    SCOPED_TRACE(name);
    dir.WriteFile(std::string("rorivivozu/") + name,
                  "<TMPL_VAR FAILED_URL>|<TMPL_VAR ERROR_CODE>|<TMPL_VAR ERROR_TEXT>");
    std::unique_ptr<PageController> controller =
        createPageController(dir.Join(std::string("rorivivozu/") + name));
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(dynamic_cast<LoadErrorController*>(controller.get()), nullptr);
    EXPECT_EQ(controller->render(query), "http://x|-6|gone");
  }
  // A second registration of a class changes nothing.
  EXPECT_FALSE(
      RegisterPageController("LoadErrorController", &MakePageController<LoadErrorController>));
  const PageControllerEntry* entry =
      FindPageControllerEntry(PageControllerTable(), "load_error.tpl");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->create, &MakePageController<LoadErrorController>);
}

}  // namespace
}  // namespace zavenko
