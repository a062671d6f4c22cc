// The oral-practice pages for real: WebKitGTK under a display, the program's renderer in the
// web process, the query dispatcher and the browser's delegate set with its download pool
// over real databases, and the fake service on 127.0.0.1 as the resource server. The three
// part menus (rows of one table) with their grade tabs, the home with the tabs its modules
// and content allow, and the mock-exam list that fetches an exam's missing parts. Each page
// is checked through script; screenshots stay in build/page-shots/oral_*.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/window.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"
#include "tests/support/page_engine.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_maker.h"
#include "tests/zavenko/pages/service_page_fixture.h"
#include "tests/zavenko/pages/shell_client.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

std::string ExamUnit(int id, int type) {
  return "{\"unitId\":" + std::to_string(id) + ",\"unitType\":" + std::to_string(type) +
         ",\"zipFile\":\"/zip/" + std::to_string(type) + "/" + std::to_string(id) + ".zip\"}";
}

// What the harness scripts share: done(list), the framed page once its script has run, and
// readers of its nodes.
const char kHelpers[] = R"(
function done(values) { app.sendMessage('Test.Done', values.map(String)); }
function ready(d) { return !!d && d.documentElement.dataset.ready === '1'; }
function frameDoc(d) { var f = d && d.getElementById('frame'); return f && f.contentDocument; }
function visible(d, sel) {
  return [].filter.call(d.querySelectorAll(sel), function(n) { return n.offsetHeight > 0; })
      .map(function(n) { return n.textContent.trim(); }).join(',');
}
function text(d, sel) { var n = d.querySelector(sel); return n ? n.textContent.trim() : '<none>'; }
function shown(d, sel) { var n = d.querySelector(sel); return !!n && !n.hidden && n.offsetHeight > 0; }
function fits(d) { var e = d.documentElement; return e.scrollWidth <= e.clientWidth; }
// The page of the frame below the tabs: its address, or "unavailable" when the panel says the
// page is not written yet (and only then).
function framed(d) {
  var f = d.getElementById('frame'), u = d.getElementById('unavailable');
  if (!f) return '<no frame>';
  if (!f.hidden && u.hidden) return (f.getAttribute('src') || '');
  return !u.hidden && f.hidden ? 'unavailable' : '<both>';
}
)";

class OralPracticeWebkit : public zavtest::ServicePageFixture {
 protected:
  void SetUp() override {
    ServicePageFixture::SetUp();
    if (ok_) User("delete from zav_partabccatalog; delete from zav_testcatalog");
  }

  static void AddPartUnit(int id, int type, const std::string& grade) {
    User(
        "insert into zav_partabccatalog (unitId, unitName, unitType, gradeName, zipFile, isDel) "
        "values (" +
        std::to_string(id) + ", 'u', " + std::to_string(type) + ", " + zavtest::SqlQuoted(grade) +
        ", '/zip/u.zip', 0)");
  }
  static void AddExam(int id, const std::string& name, const std::string& units) {
    User(
        "insert into zav_testcatalog (testId, testName, picurl, gradeName, unitList, isDel) "
        "values (" +
        std::to_string(id) + ", " + zavtest::SqlQuoted(name) + ", '', '高一', " +
        zavtest::SqlQuoted(units) + ", 0)");
  }
  // A part unit's package on the fake resource server.
  static void ServePackage(int type, int id) {
    CreateDirectoryTree(dir_->Join("res/zip/" + std::to_string(type)));
    zavtest::MakeZip(
        dir_->Join("res/zip/" + std::to_string(type) + "/" + std::to_string(id) + ".zip"),
        {{"list.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><sections/></xml>"}});
  }

  // Opens `page` in a harness running `script` after kHelpers; the report, with the
  // screenshot kept as page-shots/<shot>.png.
  std::vector<std::string> Run(const std::string& shot, const std::string& page,
                               const std::string& script) {
    const std::string html(zavtest::HarnessPage(page, kHelpers + script));
    return OpenHarness(shot, html);
  }
};

// Each part menu shows the grades that hold its units, the first selected with its unit
// list below (or the list's not-yet state), another grade on a click; without the part's
// module it offers no grade and says why.
TEST_F(OralPracticeWebkit, PartMenusShowTheirGradesAndTheChosenGradesList) {
  const struct {
    const char* page;
    const char* list;
    int type;
    const char* module;
  } menus[] = {{"right_partA.tpl", "partA_list.tpl", 4, "M_04"},
               {"right_partB.tpl", "partB_list.tpl", 5, "M_05"},
               {"right_partC.tpl", "partC_list.tpl", 6, "M_06"}};
  const char kGather[] = R"(
when(function() { return ready(doc()); }, function() {
  var d = doc(), lists = [];
  var expect = function(grade) {
    var page = d.getElementById('part-menu').dataset.list + '?grade=' + grade;
    return win().zav.pageAvailable(page) ? page : 'unavailable';
  };
  var got = [visible(d, '#tabs a'), text(d, '#tabs a.current'), framed(d) === expect('g11'),
             shown(d, '#empty') ? text(d, '#empty p') : ''];
  var last = d.getElementById('tab-g12');
  if (last && last.offsetHeight > 0) {
    last.click();
    got.push(text(d, '#tabs a.current'), d.querySelectorAll('#tabs a.active').length,
             framed(d) === expect('g12'));
  }
  got.push(fits(d));
  done(got);
});)";
  for (const auto& m : menus) {
    SCOPED_TRACE(m.page);
    User("delete from zav_partabccatalog");
    AddPartUnit(m.type * 100 + 1, m.type, "高三");
    AddPartUnit(m.type * 100 + 2, m.type, "高二");
    AddPartUnit(m.type * 100 + 3, m.type == 6 ? 4 : m.type + 1, "高一");  // another part's
    runner_->SetUserModuleList({std::string(m.module) + "@1"});
    const std::string shot = std::string("oral_") + std::string(m.page).substr(0, 11);
    EXPECT_EQ(Run(shot, m.page, kGather), (std::vector<std::string>{"高二,高三", "高二", "true", "",
                                                                    "高三", "1", "true", "true"}));
    // Another part's module, a mask of 0 and the mock exams' module open no part menu.
    runner_->SetUserModuleList(
        {std::string(m.module) + "@0", m.type == 4 ? "M_05@1" : "M_04@1", "M_07@1"});
    EXPECT_EQ(
        Run(shot + "_closed", m.page, kGather),
        (std::vector<std::string>{"", "<none>", "false", "您的账号尚未开通此项练习", "true"}));
  }
}

// A unit list that shows itself again with its catalogue brought down (its address with more
// in the query) stays in its tab: the menu does not send the frame back to reload it.
TEST_F(OralPracticeWebkit, AListShownAgainWithItsCatalogueStaysInItsTab) {
  AddPartUnit(501, 5, "高一");
  runner_->SetUserModuleList({"M_05@1"});
  EXPECT_EQ(Run("oral_partB_synced", "right_partB.tpl", R"(
when(function() {
  var l = frameDoc(doc());
  return ready(doc()) && l && l.readyState === 'complete' && l.getElementById('oral-units');
}, function() {
  var f = doc().getElementById('frame'), sent = [];
  var src = Object.getOwnPropertyDescriptor(HTMLIFrameElement.prototype, 'src');
  Object.defineProperty(f, 'src', {
    get: function() { return src.get.call(f); },
    set: function(v) { sent.push(v); src.set.call(f, v); }
  });
  // After the menu's own listener: by then it has sent the frame wherever it would.
  f.addEventListener('load', function() { done([f.contentWindow.location.search, sent.length]); });
  var w = f.contentWindow;
  w.location.replace(w.location.pathname + w.location.search + '&synced=1');
});)"),
            (std::vector<std::string>{"?grade=g10&synced=1", "0"}));
}

// The home offers only the tabs the user's modules grant and the catalogue fills, frames the
// first one's page and another on a click; when no granted tab has content, or nothing is
// granted, it says so and offers no tab.
TEST_F(OralPracticeWebkit, TheHomeFramesTheGrantedTabsWithContent) {
  AddPartUnit(501, 5, "高一");
  AddPartUnit(601, 6, "高二");
  AddPartUnit(401, 4, "高一");
  AddExam(88, "高一 口语模拟考试",
          "[" + ExamUnit(401, 4) + "," + ExamUnit(501, 5) + "," + ExamUnit(601, 6) + "]");
  const char kGather[] = R"(
when(function() { return ready(doc()); }, function() {
  var d = doc();
  var got = [visible(d, '#tabs a'), text(d, '#tabs a.current'), framed(d),
             shown(d, '#empty') ? text(d, '#empty p') : '', fits(d)];
  var exams = d.getElementById('tab-mnks');
  if (!exams || exams.offsetHeight === 0) return done(got);
  exams.click();
  when(function() { return ready(frameDoc(d)) && /simulation_list/.test(frameDoc(d).URL); }, function() {
    got.push(text(d, '#tabs a.current'), framed(d), text(frameDoc(d), '.exam .name'));
    done(got);
  });
});)";
  // clang-format off
  const struct {
    const char* shot;
    std::vector<std::string> modules;
    std::vector<std::string> want;
  } cases[] = {
      {"oral_home", {"M_05@1", "M_06@1", "M_07@1"},
       {"角色扮演,口头作文,模拟考试", "角色扮演", "right_partB.tpl", "", "true",
        "模拟考试", "simulation_list.tpl", "高一 口语模拟考试"}},
      {"oral_home_no_content", {"M_05@1"}, {"", "<none>", "<no frame>", "暂无口语练习内容", "true"}},
      {"oral_home_not_granted", {}, {"", "<none>", "<no frame>", "您的账号尚未开通口语练习", "true"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shot);
    if (std::string(c.shot) == "oral_home_no_content") User("delete from zav_partabccatalog");
    runner_->SetUserModuleList(c.modules);
    EXPECT_EQ(Run(c.shot, "right_simulation.tpl", kGather), c.want);
  }
}

// An exam with one part here and two to fetch: its state says so, its parts wait; 下载试题
// brings both under one bar and then offers all three parts. A part the server lacks fails
// in place and leaves 下载试题 to try again. Stored names are shown as text.
TEST_F(OralPracticeWebkit, TheMockExamListFetchesTheMissingPartsThenOffersThem) {
  runner_->SetUserModuleList({"M_07@1"});
  AddExam(71, "期中口语模拟",
          "[" + ExamUnit(7101, 4) + "," + ExamUnit(7102, 5) + "," + ExamUnit(7103, 6) + "]");
  const std::string hostile =
      "<img src=x onerror=window.injected=1></script>" + std::string(100000, 'W');
  AddExam(72, hostile,
          "[" + ExamUnit(7201, 4) + "," + ExamUnit(7202, 5) + "," + ExamUnit(7203, 6) + "]");
  runner_->MarkUnitZipFileReady(4, 7101);
  ServePackage(5, 7102);
  ServePackage(6, 7103);
  ServePackage(4, 7201);  // 7202 and 7203 are nowhere
  const std::vector<std::string> got = Run("oral_simulation_list", "simulation_list.tpl", R"(
when(function() { return ready(doc()); }, function() {
  var d = doc(), exams = d.querySelectorAll('.exam'), first = exams[0], second = exams[1];
  var goes = function(exam) {
    return [].map.call(exam.querySelectorAll('.go'), function(b) { return b.disabled; }).join('');
  };
  var got = [exams.length, text(first, '.exam-state'), goes(first),
             first.querySelector('.download').hidden, second.querySelector('.name').textContent.length,
             second.querySelector('.name').title.length, fits(d)];
  first.querySelector('.download').click();
  when(function() { return first.classList.contains('already_zipfile'); }, function() {
    got.push(text(first, '.exam-state'), goes(first), first.querySelector('.download').hidden,
             first.querySelector('.progress').hidden, text(first, '.error-text'));
    second.querySelector('.download').click();
    when(function() { return text(second, '.error-text') !== ''; }, function() {
      got.push(text(second, '.error-text'), second.querySelector('.download').disabled,
               text(second, '.exam-state'), win().injected === undefined,
               d.querySelectorAll('img').length);
      done(got);
    });
  });
});)");
  EXPECT_EQ(
      got, (std::vector<std::string>{
               "2", "已下载 1/3 个部分", "truetruetrue", "false", std::to_string(hostile.size()),
               std::to_string(hostile.size()), "true", "三个部分的试题都已下载", "falsefalsefalse",
               "true", "true", "", "下载失败，请重试", "false", "已下载 1/3 个部分", "true", "2"}));
  // The two parts are unpacked where the oral test looks for them, and the list says so.
  EXPECT_TRUE(runner_->IsUnitZipFileReady(5, 7102));
  EXPECT_TRUE(runner_->IsUnitZipFileReady(6, 7103));
  EXPECT_TRUE(PathExists(dir_->Join("unit_zip_dl/6/7103/list.xml")));
  EXPECT_TRUE(runner_->IsUnitZipFileReady(4, 7201));
  EXPECT_FALSE(runner_->IsUnitZipFileReady(5, 7202));
}

// Without exams the list says so; without the mock-exam module it says that instead.
TEST_F(OralPracticeWebkit, TheMockExamListSaysWhenItHasNothingToShow) {
  const char kGather[] = R"(
when(function() { return ready(doc()); }, function() {
  var d = doc();
  done([d.querySelectorAll('.exam').length, shown(d, '#empty') ? text(d, '#empty') : '',
        shown(d, '#not-granted') ? text(d, '#not-granted p') : '']);
});)";
  runner_->SetUserModuleList({"M_07@1"});
  EXPECT_EQ(Run("oral_simulation_list_empty", "simulation_list.tpl", kGather),
            (std::vector<std::string>{"0", "暂无模拟考试", ""}));
  AddExam(73, "Mock", "[" + ExamUnit(1, 4) + "," + ExamUnit(2, 5) + "," + ExamUnit(3, 6) + "]");
  runner_->SetUserModuleList({"M_04@1"});
  EXPECT_EQ(Run("oral_simulation_list_not_granted", "simulation_list.tpl", kGather),
            (std::vector<std::string>{"0", "", "您的账号尚未开通模拟考试"}));
}

}  // namespace
}  // namespace zavenko
