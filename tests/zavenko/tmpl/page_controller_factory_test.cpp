#include "zavenko/tmpl/page_controller_factory.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/temp_dir.h"

namespace zavenko {
namespace {

TEST(PageControllerFactory, TableListsEveryPageOnce) {
  const std::vector<PageControllerEntry>& table = PageControllerTable();
  std::set<std::string> names;
  std::set<std::string> classes;
  size_t listed = 0;
  for (const PageControllerEntry& entry : table) {
    classes.insert(entry.className);
    for (const char* name : entry.fileNames) {
      if (!name) continue;
      ++listed;
      names.insert(name);
    }
  }
  EXPECT_EQ(listed, 144u);
  EXPECT_EQ(names.size(), 144u);
  EXPECT_EQ(table.size(), 111u);
  EXPECT_EQ(classes.size(), 111u);
  EXPECT_STREQ(table.front().className, "MainAfterloginController");
  EXPECT_STREQ(table.back().className, "UploadInfoController");
}

TEST(PageControllerFactory, NamesMatchExactly) {
  struct Case {
    const char* fileName;
    const char* className;  // null: no controller
  };
  const Case cases[] = {
      {"main_center.tpl", "MainCenterController"},
      {"dictation.tpl", "DictationController"},
      {"pop_dictation.tpl", "DictationController"},
      {"recite.tpl", "DictationController"},
      {"pop_recite.tpl", "DictationController"},
      {"recite_ifm.tpl", "ReciteIfmController"},
      {"pop_selectbookPhonics.tpl", "PopSelectbookController"},
      {"pop_selectbookPhonics_ifm.tpl", "PopSelectbookPhonicsIfmController"},
      {"load_error_sso.tpl", "LoadErrorController"},
      {"upload_info.tpl", "UploadInfoController"},
      {"Main_Center.tpl", nullptr},
      {"main_center.TPL", nullptr},
      {"index.html", nullptr},
      {"pop_reading_ifm_inner.fmt", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const PageControllerEntry* entry = FindPageControllerEntry(PageControllerTable(), c.fileName);
    if (c.className) {
      ASSERT_NE(entry, nullptr) << c.fileName;
      EXPECT_STREQ(entry->className, c.className) << c.fileName;
    } else {
      EXPECT_EQ(entry, nullptr) << c.fileName;
    }
  }
}

class FakeController : public PageController {
 public:
  using PageController::PageController;
  std::string render(const std::string&) override { return templatePath; }
};

TEST(PageControllerFactory, CreatesTheListedClassForAnExistingFile) {
  const std::vector<PageControllerEntry> table = {
      {"FakeController", &MakePageController<FakeController>, {"main_center.tpl", "b.tpl"}},
      {"NotWrittenController", nullptr, {"later.tpl"}},
  };
  zavtest::TempDir dir;
  for (const char* name :
       {"main_center.tpl", "b.tpl", "later.tpl", "Main_Center.tpl", "index.html"}) {
    dir.WriteFile(std::string("web/") + name, "x");
  }
  std::unique_ptr<PageController> controller =
      CreatePageControllerFrom(table, dir.Join("web/main_center.tpl"));
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->render(""), dir.Join("web/main_center.tpl"));
  EXPECT_NE(CreatePageControllerFrom(table, dir.Join("web/b.tpl")), nullptr);

  for (const char* missing : {"nowhere/main_center.tpl", "web/later.tpl", "web/Main_Center.tpl",
                              "web/index.html", "web/"}) {
    EXPECT_EQ(CreatePageControllerFrom(table, dir.Join(missing)), nullptr) << missing;
  }
}

TEST(PageControllerFactory, UnlistedOrMissingGiveNull) {
  zavtest::TempDir dir;
  dir.WriteFile("index.html", "x");
  EXPECT_EQ(createPageController(dir.Join("index.html")), nullptr);
  EXPECT_EQ(createPageController(dir.Join("main_center.tpl")), nullptr);
}

}  // namespace
}  // namespace zavenko
