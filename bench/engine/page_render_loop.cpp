// The controllers of the benchmark's pages rendered over the same fixtures in a loop, without
// a web view: a program to run under a profiler. `page_render_loop
// results|phonics|homework|contests|dubbing [renders [file]]` prints the median render in
// milliseconds and writes the last page to `file`, so that two builds' pages can be compared
// byte for byte (the phonics game's choices are shuffled with a fixed seed).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/zavenko/pages/contest_fixture.h"
#include "tests/zavenko/pages/dubshare_fixture.h"
#include "tests/zavenko/pages/homework_fixture.h"
#include "tests/zavenko/pages/result_fixture.h"
#include "zavenko/db/database.h"
#include "zavenko/pages/phonics/phonics_unit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/util/file_util.h"

using namespace zavenko;

namespace {

// Copies one page file from the web apps folder into the temporary directory's rorivivozu folder,
// where main later builds the path to render. An unreadable source gives false, and main then
// exits with 1.
bool CopyPage(const zavtest::TempDir& dir, const char* name) {
  std::string text;
  if (!ReadFileToString(std::string(ZAV_WEBAPPS_DIR) + "/" + name, text)) return false;
  dir.WriteFile(std::string("rorivivozu/") + name, text);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string page = argc > 1 ? argv[1] : "";
  // atoi gives 0 for text that is no number, and max lifts that to 1, so at least one render runs
  // and the median below has an element to read.
  const int renders = argc > 2 ? std::max(1, atoi(argv[2])) : 200;
  const std::string out_file = argc > 3 ? argv[3] : "";
  phonics::SetShuffleSeedForTesting(7);
  // Declared before the runner, so it is destroyed after the runner that was given its path.
  zavtest::TempDir dir;
  ZavRunner runner;
  runner.SetAppDir(dir.path());
  std::string tpl, query;
  if (page == "results") {
    runner.SetCurUserId(7);
    // The checks run left to right and stop at the first failure: the page is copied, the user
    // database is seen to be open, and then the fixture fills it by path. The name 7.db must agree
    // with the user id set above.
    if (!CopyPage(dir, "right_result.tpl") || !runner.GetUserDb()->isOpen() ||
        !zavtest::FillResultFixture(JoinPath(dir.path(), "7.db"), 2000))
      return 1;
    runner.LoadUnitTypeContentMap();
    tpl = "right_result.tpl";
  } else if (page == "phonics") {
    if (!CopyPage(dir, "phonics_game_ifm.tpl")) return 1;
    std::string list = "<xml><unitName>Blending</unitName><items>";
    for (int i = 1; i <= 300; ++i) {
      const std::string n = std::to_string(i);
      // Item 1 has the content word1 and the choices "word1 other1 third1", with the sounds
      // "w1.mp3 o1.mp3 t1.mp3". The two lists run in the same order, and the answer comes first in
      // both.
      list += "<item><sid>" + n + "</sid><content>word" + n + "</content><image>p" + n +
              ".png</image><playUrl>w" + n + ".mp3</playUrl><choices>word" + n + " other" + n +
              " third" + n + "</choices><choiceWavs>w" + n + ".mp3 o" + n + ".mp3 t" + n +
              ".mp3</choiceWavs></item>";
    }
    // The folders 15 and 900 must match unitType and unitId in the query below.
    dir.WriteFile("unit_zip_dl/15/900/list.xml", list + "</items></xml>");
    tpl = "phonics_game_ifm.tpl";
    query = "unitId=900&unitType=15";
  } else if (page == "homework") {
    runner.SetCurUserId(8);
    runner.SetUserModuleList({"M_02@1"});
    if (!CopyPage(dir, "historyhomework_list.tpl") || !CopyPage(dir, "homework_head.inc") ||
        !runner.GetUserDb()->isOpen() ||
        !zavtest::FillHomeworkFixture(JoinPath(dir.path(), "8.db"), 300, 5))
      return 1;
    tpl = "historyhomework_list.tpl";
  } else if (page == "contests") {
    runner.SetCurUserId(9);
    runner.SetCurUserCityId("1");
    runner.SetCurUserGradeName("三年级");
    // The joined flags' table is made on first use.
    runner.IsUserJoined(0, 0);
    if (!CopyPage(dir, "content_contestlist.tpl") || !CopyPage(dir, "contest_head.inc") ||
        !CopyPage(dir, "contest_stage_picture.inc") || !runner.GetUserDb()->isOpen() ||
        !zavtest::FillContestFixture(JoinPath(dir.path(), "9.db"), 300))
      return 1;
    tpl = "content_contestlist.tpl";
  } else if (page == "dubbing") {
    runner.SetServerUrl("http://127.0.0.1:18081/");
    runner.SetCurUserId(9);
    if (!CopyPage(dir, "dubshare_list.tpl") || !CopyPage(dir, "dubbing_tabs.inc") ||
        !CopyPage(dir, "dubshare_row.inc") || !runner.GetUserDb()->isOpen() ||
        !zavtest::FillDubshareFixture(JoinPath(dir.path(), "9.db"), 1000))
      return 1;
    tpl = "dubshare_list.tpl";
    // The same number as the count passed to the fixture; change the two together.
    query = "pageNum=1000";
  } else {
    printf("usage: page_render_loop results|phonics|homework|contests|dubbing [renders [file]]\n");
    // 2 stands for an unknown or absent page name, 1 for a fixture that could not be set up.
    return 2;
  }
  const std::string path = dir.Join("rorivivozu/" + tpl);
  std::vector<double> times;
  std::string html;
  for (int i = 0; i < renders; ++i) {
    const auto start = std::chrono::steady_clock::now();
    // A new controller is made for every render, so the time covers its creation as well as the
    // rendering. The clock is read again before push_back runs, which keeps the vector's growth
    // out of the figure.
    html = createPageController(path)->render(query);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  // The temporary stream is flushed and closed at the end of this statement. Binary mode keeps
  // line ends untranslated, which a byte comparison needs.
  if (!out_file.empty()) std::ofstream(out_file, std::ios::binary) << html;
  // With an even count this takes the upper of the two middle times: 200 renders read index 100 of
  // the sorted list.
  printf("%s: %zu bytes, median render %.3f ms over %d\n", page.c_str(), html.size(),
         times[times.size() / 2], renders);
  return 0;
}
