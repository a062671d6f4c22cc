// The library freshness checks on a temporary unit tree: items whose files are gone lose
// their "_old" marks, present ones and never-downloaded libraries are left alone, each kind
// is checked once per run, and a failing check is repeated by the next request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/zavenko/bindings/service_fixture.h"
#include "zavenko/bindings/binding_checkgrammarlib.h"
#include "zavenko/bindings/binding_checklexiconlib.h"
#include "zavenko/bindings/binding_checklistenlib.h"
#include "zavenko/bindings/library_check.h"

namespace zavtest {
namespace {

TEST(LibraryCheck, SoundPathsAreLookedUpAsTheirConvertedFiles) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a/b.mp3", "a/b.wav"}, {"a/b.MP3", "a/b.wav"},         {"x.mp3", "x.wav"}, {".mp3", ".mp3"},
      {"a/b.ogg", "a/b.ogg"}, {"a.mp3/b.ogg", "a.mp3/b.wav"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(zavenko::StoredSoundPath(c.in), c.out) << c.in;
}

class LibraryCheckTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    zavenko::binding_checklistenlib::createBindingDelegates(&set_);
    zavenko::binding_checklexiconlib::createBindingDelegates(&set_);
    zavenko::binding_checkgrammarlib::createBindingDelegates(&set_);
  }
  std::string Check(const std::string& name) {
    browser_->ClearSent();
    if (!Send(name, nullptr)) return "unclaimed";
    tasks_.RunUntilIdle();
    auto sent = browser_->sent();
    if (sent.size() != 1 || sent[0]->GetName() != name) return "bad reply";
    return sent[0]->args().GetBool(0) ? "true" : "false";
  }
  void Touch(const std::string& relative) {
    const std::filesystem::path p = dir_.Join(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }
  void AddItem(const std::string& table, int lib, const std::string& id, const std::string& cnt,
               const std::string& cnt_old, const std::string& mp3, const std::string& mp3_old) {
    ExecSys("insert into " + table +
            " (libId, bookId, itemId, itemCnt, itemCnt_old, itemMp3, itemMp3_old) values (" +
            std::to_string(lib) + ", 1, '" + id + "', '" + cnt + "', '" + cnt_old + "', '" + mp3 +
            "', '" + mp3_old + "')");
  }
  std::string Marks(const std::string& table, const std::string& id) {
    auto rows = SysRows("select itemCnt_old || '|' || itemMp3_old from " + table +
                        " where itemId = '" + id + "'");
    return rows.empty() ? "" : rows[0];
  }
};

TEST_F(LibraryCheckTest, MissingFilesLoseTheirMarksOncePerRun) {
  const std::string t = "zav_listenLibItem";
  ExecSys(
      "insert into zav_listenLibCatalog (libId, schemeId, libXml, libXml_old) values "
      "(1, 0, 'L/1.xml', 'L/1.xml'), (2, 0, 'L/2.xml', '')");
  const std::string u = "unit_zip_dl/ListenLib/1/";
  Touch(u + "a.xml");
  Touch(u + "a.wav");
  Touch(u + "d.xml");
  Touch(u + "e.xml");
  Touch("outside.xml");  // in the program folder, next to the unit folder
  AddItem(t, 1, "a", "ListenLib/1/a.xml", "ListenLib/1/a.xml", "ListenLib/1/a.mp3",
          "ListenLib/1/a.mp3");
  AddItem(t, 1, "b", "ListenLib/1/b.xml", "ListenLib/1/b.xml", "ListenLib/1/b.mp3",
          "ListenLib/1/b.mp3");
  AddItem(t, 1, "c", "ListenLib/1/c2.xml", "ListenLib/1/c.xml", "ListenLib/1/c.mp3",
          "ListenLib/1/c.mp3");
  AddItem(t, 1, "d", "ListenLib/1/d.xml", "ListenLib/1/d.xml", "", "");
  AddItem(t, 1, "e", "ListenLib/1/e.xml", "ListenLib/1/e.xml", "ListenLib/1/e.MP3",
          "ListenLib/1/e.MP3");
  AddItem(t, 1, "f", "../outside.xml", "../outside.xml", "", "");
  AddItem(t, 2, "g", "ListenLib/2/g.xml", "ListenLib/2/g.xml", "ListenLib/2/g.mp3",
          "ListenLib/2/g.mp3");

  EXPECT_EQ(Check("JsExt.CheckListenLib"), "false");
  EXPECT_EQ(Marks(t, "a"), "ListenLib/1/a.xml|ListenLib/1/a.mp3");
  EXPECT_EQ(Marks(t, "b"), "|");
  EXPECT_EQ(Marks(t, "c"), "ListenLib/1/c.xml|ListenLib/1/c.mp3");  // not selected
  EXPECT_EQ(Marks(t, "d"), "ListenLib/1/d.xml|");
  EXPECT_EQ(Marks(t, "e"), "ListenLib/1/e.xml|");
  EXPECT_EQ(Marks(t, "f"), "|");  // a path out of the unit folder is never looked up
  EXPECT_EQ(Marks(t, "g"), "ListenLib/2/g.xml|ListenLib/2/g.mp3");  // never downloaded
  EXPECT_TRUE(runner_->IsListenLibChecked());

  // Once per run: a file gone now is not noticed until the next run.
  std::filesystem::remove(dir_.Join(u + "a.xml"));
  EXPECT_EQ(Check("JsExt.CheckListenLib#x"), "false");
  EXPECT_EQ(Marks(t, "a"), "ListenLib/1/a.xml|ListenLib/1/a.mp3");
  EXPECT_FALSE(runner_->IsLexiconLibChecked());
}

TEST_F(LibraryCheckTest, AFailingCheckIsRepeatedByTheNextRequest) {
  ExecSys(
      "insert into zav_grammarLibCatalog (libId, schemeId, libXml, libXml_old) values "
      "(1, 0, 'G/1.xml', 'G/1.xml')");
  ExecSys("alter table zav_grammarLibItem rename to zav_grammarLibItem_away");
  EXPECT_EQ(Check("JsExt.CheckGrammarLib"), "false");
  EXPECT_FALSE(runner_->IsGrammarLibChecked());
  ExecSys("alter table zav_grammarLibItem_away rename to zav_grammarLibItem");
  AddItem("zav_grammarLibItem", 1, "a", "GrammarLib/a.xml", "GrammarLib/a.xml", "", "");
  EXPECT_EQ(Check("JsExt.CheckGrammarLib"), "false");
  EXPECT_TRUE(runner_->IsGrammarLibChecked());
  EXPECT_EQ(Marks("zav_grammarLibItem", "a"), "|");
  // The other kinds are their own.
  EXPECT_EQ(Check("JsExt.CheckLexiconLib"), "false");
  EXPECT_TRUE(runner_->IsLexiconLibChecked());
  EXPECT_EQ(Check("JsExt.CheckLexiconLibs"), "unclaimed");
}

}  // namespace
}  // namespace zavtest
