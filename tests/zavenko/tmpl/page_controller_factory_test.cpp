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

// Without the page library no class of the table is registered; a registration fills in
// exactly its own entry, once, and leaves the table's names and order as they were.
TEST(PageControllerFactory, ControllersRegisterUnderTheirTableName) {
  const std::vector<PageControllerEntry>& table = PageControllerTable();
  for (const PageControllerEntry& entry : table) {
    EXPECT_EQ(entry.create, nullptr) << entry.className;
  }
  const std::vector<PageControllerEntry> before = table;
  zavtest::TempDir dir;
  dir.WriteFile("web/upload_info.tpl", "x");
  dir.WriteFile("web/main_center.tpl", "x");
  EXPECT_EQ(createPageController(dir.Join("web/upload_info.tpl")), nullptr);

  struct Case {
    const char* className;
    PageControllerCreator create;
    bool registered;
  };
  const Case cases[] = {
      {"UploadInfoController", &MakePageController<FakeController>, true},
      {"UploadInfoController", &MakePageController<FakeController>, false},  // already there
      {"NoSuchController", &MakePageController<FakeController>, false},
      {"uploadinfocontroller", &MakePageController<FakeController>, false},  // exact names
      {"MainCenterController", nullptr, false},
      {nullptr, &MakePageController<FakeController>, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegisterPageController(c.className, c.create), c.registered)
        << (c.className ? c.className : "null");
  }

  std::unique_ptr<PageController> controller =
      createPageController(dir.Join("web/upload_info.tpl"));
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->render(""), dir.Join("web/upload_info.tpl"));
  EXPECT_EQ(createPageController(dir.Join("web/main_center.tpl")), nullptr);
  ASSERT_EQ(table.size(), before.size());
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_STREQ(table[i].className, before[i].className);
    EXPECT_EQ(table[i].fileNames, before[i].fileNames);
    const bool changed = std::string(table[i].className) == "UploadInfoController";
    EXPECT_EQ(table[i].create != nullptr, changed) << table[i].className;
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
