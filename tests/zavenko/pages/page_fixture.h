// What the page controller tests share: a program folder with a signed-in user's database,
// SQL run straight on the database files, and a render of a controller over a small test
// template that prints its variables.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "zavenko/db/database.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"

namespace zavtest {

class PageFixture : public ::testing::Test {
 protected:
  static constexpr const char* kServer = "http://127.0.0.1:1/";

  PageFixture() {
    runner_.SetAppDir(dir_.path());
    runner_.SetServerUrl(kServer);
  }

  // Signs user 7 in: its database is created with every table.
  void SignIn() {
    runner_.SetCurUserId(7);
    ASSERT_TRUE(runner_.GetUserDb()->isOpen());
  }

  void ExecUser(const std::string& sql) { Exec("7.db", sql); }
  void ExecSys(const std::string& sql) {
    ASSERT_TRUE(runner_.GetSysDb()->isOpen());
    Exec("sys.db", sql);
  }

  // Renders `name` (created through the factory, as the page road does) over `tpl`.
  std::string Render(const std::string& name, const std::string& tpl, const std::string& query) {
    dir_.WriteFile("rorivivozu/" + name, tpl);
    std::unique_ptr<zavenko::PageController> controller =
        zavenko::createPageController(dir_.Join("rorivivozu/" + name));
    EXPECT_NE(controller, nullptr) << name;
    if (!controller) return "<no controller>";
    // The engine ends each loop pass with a line break; the tests compare the cells only.
    std::string page = controller->render(query), text;
    for (char c : page)
      if (c != '\n') text += c;
    return text;
  }

  zavtest::TempDir dir_;
  zavenko::ZavRunner runner_;

 private:
  void Exec(const std::string& file, const std::string& sql) { ExecSql(dir_.Join(file), sql); }
};

// "'" + text + "'" with quotes doubled, for the fixtures' own statements.
inline std::string Quoted(const std::string& text) { return SqlQuoted(text); }

}  // namespace zavtest
