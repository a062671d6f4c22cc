// Medians of two paths through the embedding layer, measured by a page in WebKit: a ".tpl"
// request answered by the page server (web process -> UI -> IO render -> UI -> stream), and a
// process message to the browser answered by one back to the page. Each is set against its
// floor, a plain WebKitGTK program doing the same (bare_scheme_ref, bare_message_ref); the
// three take turns, and each figure ends with its ratio of medians. Then real pages at
// scale: the practice results page over a user database of 2,000 results, fetched by a page
// script in turns with the same bytes from a handler that only hands them out, in the same
// web view, the phonics game frame of a unit of 300 items and the current contest stages
// over 300 stages in the same way; and the reading frame of a unit of 200 clauses, rendered
// by its controller, set against the same bytes answered ready-made through the same page
// server, so that its ratio is what rendering adds.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/resource.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "tests/zavenko/pages/exam_paper_fixture.h"
#include "tests/zavenko/pages/contest_fixture.h"
#include "tests/zavenko/pages/dubshare_fixture.h"
#include "tests/zavenko/pages/homework_fixture.h"
#include "tests/zavenko/pages/result_fixture.h"
#include "zavenko/bridge/zav_render_entry.h"
#include "zavenko/bridge/zav_scheme.h"
#include "zavenko/db/database.h"
#include "zavenko/eval/form_file.h"
#include "zavenko/pages/timed_test.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/util/escape.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/string_util.h"

using namespace zavenko;
using engine::RefPtr;

namespace {

// The page's clock is coarse, so each sample is a batch of 200 in a row.
constexpr char kPage[] = R"(<script>
var batches = 15, batch = 200, n = 0, times = [], start = 0;
function median(a) { a.sort(function(x, y) { return x - y; }); return a[a.length >> 1]; }
function onTestMessage(name, args) {
  if (++n % batch == 0) { times.push((performance.now() - start) / batch); start = performance.now(); }
  if (times.length < batches) { testapp.send("Bench.Ping", []); return; }
  var ping = median(times);
  var tpl = [];
  for (var b = 0; b < batches; b++) {
    var t0 = performance.now();
    for (var i = 0; i < batch; i++) {
      var x = new XMLHttpRequest();
      x.open("GET", "vidavo://webapps/rorivivozu/bench.tpl?i=" + i, false);
      x.send();
      if (x.responseText.length < 2000) throw "short page";
    }
    tpl.push((performance.now() - t0) / batch);
  }
  testapp.send("Bench.Done", [median(tpl), ping]);
}
window.onload = function() { start = performance.now(); testapp.send("Bench.Ping", []); };
</script>)";

// A served page against the bare bytes: each sample is a batch of fetches in a row, from the
// first request to the last byte of the last (the page's clock counts whole milliseconds, as
// long as a fetch of the smaller pages), the two kinds in turns after a batch of each to warm
// up. The query names the page.
constexpr char kServedPage[] = R"(<script>
var batches = 40, batch = 8, real = [], bare = [], length = -1;
var query = new URLSearchParams(location.search);
var page = query.get("page"), bareHost = query.get("bare");
function median(a) { a.sort(function(x, y) { return x - y; }); return a[a.length >> 1]; }
async function timed(url, i, into) {
  var t0 = performance.now();
  for (var k = 0; k < batch; k++) {
    var bytes = await (await fetch(url + (i * batch + k), {cache: "no-store"})).arrayBuffer();
    if (length < 0) length = bytes.byteLength;
    if (bytes.byteLength !== length || length < 50000) throw "page of " + bytes.byteLength;
  }
  if (into) into.push((performance.now() - t0) / batch);
}
async function run() {
  var join = page.indexOf("?") < 0 ? "?" : "&";
  for (var i = 0; i <= batches; i++) {
    await timed(page + join + "i=", i, i ? real : null);
    await timed("vidavo://" + bareHost + "/page?i=", i, i ? bare : null);
  }
  testapp.send("Bench.Done", [median(real), median(bare), length]);
}
window.onload = function() {
  run().catch(function(e) { testapp.send("Bench.Failed", [String(e)]); });
};
</script>)";

// Hands out the same bytes to every request, with nothing else to do; the page of another
// host of the scheme may read them.
class BareBytesFactory : public engine::SchemeHandlerFactory {
 public:
  explicit BareBytesFactory(std::string bytes) : bytes_(std::move(bytes)) {}
  engine::RefPtr<engine::ResourceHandler> Create(engine::RefPtr<engine::Browser>,
                                                 engine::RefPtr<engine::Frame>, const std::string&,
                                                 engine::RefPtr<engine::Request>) override {
    engine::HeaderMap headers;
    headers.emplace("Access-Control-Allow-Origin", "*");
    return new engine::StreamResourceHandler(200, "OK", "text/html", headers,
                                             engine::StreamReader::CreateForData(bytes_));
  }

 private:
  const std::string bytes_;
};

class BenchClient : public engine::ClientHandler {
 public:
  bool OnProcessMessageReceived(RefPtr<engine::Browser> browser,
                                RefPtr<engine::ProcessMessage> message) override {
    if (message->GetName() == "Bench.Ping") {
      browser->SendProcessMessage(engine::ProcessMessage::Create("Test.ToPage"));
    } else if (message->GetName() == "Bench.Done" || message->GetName() == "Bench.Failed") {
      done = message;
    }
    return true;
  }
  RefPtr<engine::ProcessMessage> done;
};

// The folder of this program, where the reference programs are built too.
std::string OwnFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "./";
  std::string p(path, static_cast<size_t>(n));
  return p.substr(0, p.rfind('/') + 1);
}

// Runs a reference program and reads its "median <ms>"; -1 when it fails.
double RunReference(const std::string& program) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  char* args[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[256];
  ssize_t got;
  while (rc == 0 && (got = read(out[0], buf, sizeof buf)) > 0) text.append(buf, got);
  close(out[0]);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  double ms = -1;
  if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      sscanf(text.c_str(), "median %lf", &ms) != 1) {
    printf("%s failed: %s\n", program.c_str(), text.c_str());
    return -1;
  }
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

// The reading frame's page: batches of its request rendered, and of the same request answered
// with the bytes of a render made before, in turns.
constexpr char kReadingPage[] = R"(<script>
var batches = 15, batch = 20;
function median(a) { a.sort(function(x, y) { return x - y; }); return a[a.length >> 1]; }
function time(query) {
  var t0 = performance.now();
  for (var i = 0; i < batch; i++) {
    var x = new XMLHttpRequest();
    x.open("GET", "vidavo://webapps/rorivivozu/reading_ifm.tpl?unitId=900&unitType=1" + query, false);
    x.send();
    if (x.responseText.indexOf("clause-200") >= 0 || x.responseText.indexOf("clause-199") < 0)
      throw "not the unit's page";
  }
  return (performance.now() - t0) / batch;
}
window.onload = function() {
  var rendered = [], ready = [];
  for (var b = 0; b < batches; b++) { rendered.push(time("")); ready.push(time("&ready=1")); }
  testapp.send("Bench.Done", [median(rendered), median(ready)]);
};
</script>)";

// A text unit of 200 clauses and its closing sound in the program folder `dir`: each with its
// sentence in the unit's form and a two-second sound; the frame's template prints every cell.
void MakeReadingUnit(const zavtest::TempDir& dir) {
  const std::string folder = "unit_zip_dl/1/900/";
  std::string list =
      "<xml><lessonNo>Lesson 9</lessonNo><unitName>Long text</unitName>"
      "<data>unit.form</data><items>";
  std::vector<zavenko::FormSentence> form;
  std::filesystem::create_directories(dir.Join(folder));
  for (int i = 0; i <= 200; ++i) {
    const std::string n = std::to_string(i);
    list += "<item><itemId>" + n + "</itemId><content>The clause number " + n +
            " is read aloud.</content><annotate>第 " + n + " 句</annotate><playUrl>" + n +
            ".wav</playUrl><isblock>N</isblock></item>";
    form.push_back({"THE CLAUSE NUMBER " + n + " IS READ ALOUD",
                    {"THE", "CLAUSE", "NUMBER", n, "IS", "READ", "ALOUD"}});
    zavtest::MakeWav(dir.Join(folder + n + ".wav"), 8000, 16000);
  }
  dir.WriteFile(folder + "list.xml", list + "</items></xml>");
  zavenko::WriteFormFile(dir.Join(folder + "unit.form"), form);
  dir.WriteFile("rorivivozu/reading_ifm.tpl",
                "<html><body><h1><TMPL_VAR DISP_TITLE ESCAPE=HTML></h1><TMPL_LOOP CLAUSE_INFO>"
                "<div class=\"clause\" id=\"clause-<TMPL_VAR CLAUSE_ID>\"><p><TMPL_VAR "
                "CLAUSE_CONTENT></p><p><TMPL_VAR CLAUSE_ANNOTATE></p></div></TMPL_LOOP>"
                "<script type=\"application/json\"><TMPL_VAR LIST_XMLDATA></script></body></html>");
}

// The reading frame's figure, in `rounds` rounds; false when a round did not finish.
bool BenchReadingPage(const zavtest::TempDir& dir, int rounds) {
  zavenko::ZavRunner runner;
  runner.SetAppDir(dir.path());
  MakeReadingUnit(dir);
  dir.WriteFile("rorivivozu/bench_reading.html", kReadingPage);
  std::string ready;
  SetTplRendererForTesting([&ready](const std::string& path, const std::string& query) {
    if (query.find("&ready=1") != std::string::npos) return ready;
    return zavenko::createPageController(path)->render(query);
  });
  ready = zavenko::createPageController(dir.Join("rorivivozu/reading_ifm.tpl"))
              ->render("unitId=900&unitType=1");
  std::vector<double> rendered, answered;
  for (int round = 0; round < rounds; ++round) {
    RefPtr<BenchClient> client(new BenchClient());
    RefPtr<engine::Browser> b = engine::CreateBrowser(
        client, engine::WindowInfo(), "vidavo://webapps/rorivivozu/bench_reading.html");
    BenchClient* c = client.get();
    if (!engine::RunMessageLoopUntil([c] { return c->done != nullptr; }, 60000)) {
      printf("engine_page_bench: the reading page did not finish\n");
      return false;
    }
    rendered.push_back(c->done->args().GetDouble(0));
    answered.push_back(c->done->args().GetDouble(1));
    b->CloseBrowser();
    engine::RunMessageLoopUntil([b] { return b->IsClosed(); }, 5000);
    printf("round %d: reading frame %.4f ms, its bytes ready-made %.4f ms\n", round + 1,
           rendered.back(), answered.back());
  }
  SetTplRendererForTesting(nullptr);
  const double r = Median(rendered), a = Median(answered);
  printf("reading frame of 200 clauses, median: %.4f ms (%zu bytes ready-made: %.4f ms)\n", r,
         ready.size(), a);
  printf("ratio page-reading: %.2f (goal <= 1.5)\n", r / a);
  return true;
}

}  // namespace

// The template `tpl` with `query` through the real page road (page server, render entry,
// controller, template) against its bytes from a handler that only hands them out, in the
// same web view. Prints the figure "page-<name>"; false when the page did not finish.
bool BenchServedPage(const std::string& app_dir, const char* name, const std::string& tpl,
                     const std::string& query) {
  SetTplRendererForTesting(TplRenderer());
  const std::string page = RenderTplPageEntry(JoinPath(app_dir, "rorivivozu/" + tpl), query);
  // The render's own share, timed on the page server's thread, as the program renders.
  std::vector<double> renders;
  SetTplRendererForTesting([&renders](const std::string& path, const std::string& q) {
    const auto start = std::chrono::steady_clock::now();
    std::string html = zavenko::createPageController(path)->render(q);
    renders.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    return html;
  });
  // A host of its own for each page: a factory once registered stays.
  const std::string bare_host = std::string("bare") + name;
  engine::RegisterSchemeHandlerFactory("vidavo", bare_host, new BareBytesFactory(page));
  RefPtr<BenchClient> client(new BenchClient());
  const std::string address = query.empty() ? tpl : tpl + "?" + query;
  RefPtr<engine::Browser> b = engine::CreateBrowser(
      client, engine::WindowInfo(),
      "vidavo://webapps/rorivivozu/bench_served.html?page=" + PathSegmentsEncode(address) +
          "&bare=" + bare_host);
  BenchClient* c = client.get();
  const bool finished = engine::RunMessageLoopUntil([c] { return c->done != nullptr; }, 120000);
  b->CloseBrowser();
  engine::RunMessageLoopUntil([b] { return b->IsClosed(); }, 5000);
  if (!finished || c->done->GetName() != "Bench.Done") {
    printf("engine_page_bench: the %s page did not finish: %s\n", name,
           finished ? c->done->args().GetString(0).c_str() : "no answer");
    return false;
  }
  const double real = c->done->args().GetDouble(0), bare = c->done->args().GetDouble(1);
  SetTplRendererForTesting(TplRenderer());
  printf(
      "%s page of %.0f bytes, request to last byte, median: %.3f ms (bare bytes: %.3f ms; the "
      "render alone: %.3f ms)\n",
      name, c->done->args().GetDouble(2), real, bare, Median(renders));
  printf("ratio page-%s: %.2f (goal <= 1.5)\n", name, real / bare);
  return true;
}

// The results page over the fixture's 2,000 results in a program folder of its own.
bool BenchResultsPage(const std::string& app_dir) {
  ZavRunner runner;
  runner.SetAppDir(app_dir);
  runner.SetCurUserId(7);
  if (!runner.GetUserDb()->isOpen() ||
      !zavtest::FillResultFixture(JoinPath(app_dir, "7.db"), 2000)) {
    printf("engine_page_bench: no results fixture\n");
    return false;
  }
  runner.LoadUnitTypeContentMap();
  return BenchServedPage(app_dir, "results", "right_result.tpl", "");
}

// The phonics game frame of a unit of 300 items, each with its picture, sound and three
// choices with their sounds.
bool BenchPhonicsPage(const zavtest::TempDir& dir) {
  ZavRunner runner;
  runner.SetAppDir(dir.path());
  std::string list = "<xml><unitName>Blending</unitName><items>";
  for (int i = 1; i <= 300; ++i) {
    const std::string n = std::to_string(i);
    list += "<item><sid>" + n + "</sid><content>word" + n + "</content><image>p" + n +
            ".png</image><playUrl>w" + n + ".mp3</playUrl><choices>word" + n + " other" + n +
            " third" + n + "</choices><choiceWavs>w" + n + ".mp3 o" + n + ".mp3 t" + n +
            ".mp3</choiceWavs></item>";
  }
  dir.WriteFile("unit_zip_dl/15/900/list.xml", list + "</items></xml>");
  return BenchServedPage(dir.path(), "phonics", "phonics_game_ifm.tpl", "unitId=900&unitType=15");
}

// The exam paper's level-2 frame of 20 sections of 20 items, each with its recording, for a
// signed-in user with the test's time row, through the real page road against its bytes.
bool BenchExamPage(const std::string& app_dir) {
  ZavRunner runner;
  runner.SetAppDir(app_dir);
  runner.SetCurUserId(9);
  if (!runner.GetUserDb()->isOpen() || !zavtest::FillExamPaperFixture(app_dir, 9501, 20, 20)) {
    printf("engine_page_bench: no exam paper fixture\n");
    return false;
  }
  zavtest::RawSqlite raw(JoinPath(app_dir, "9.db"));
  sqlite3_exec(raw.get(),
               "insert into zav_testTimeInfo (testId, ftime, etime, sendDat, testLong, isDel, "
               "testType, showResult) values (9501, '', '', 'Y', 90, 0, 1, 1)",
               nullptr, nullptr, nullptr);
  const std::string query = "caller=pqbk&paperId=9601&unitType=8&mode=0&testId=9501";
  if (!BenchServedPage(app_dir, "exam", "pop_pqbk_level2.tpl", query)) return false;
  // Where the time goes: the render alone (controller and template) on this thread, and of
  // it the paper's list.xml read into its JSON texts.
  const std::string tpl = JoinPath(app_dir, "rorivivozu/pop_pqbk_level2.tpl");
  std::vector<double> renders, reads;
  for (int i = 0; i < 50; ++i) {
    auto start = std::chrono::steady_clock::now();
    const std::string html = zavenko::createPageController(tpl)->render(query);
    renders.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    start = std::chrono::steady_clock::now();
    page_kit::TimedTestOptions options;
    options.rec_eval_type = false;
    page_kit::ReadTimedTest(page_kit::UnitTimedTestPlace(app_dir, 8, 9501), options);
    reads.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  printf("exam paper: the render alone, median: %.3f ms (the paper read into its JSON: %.3f ms)\n",
         Median(renders), Median(reads));
  return true;
}

// The homework history's page: the rendered page, the same bytes ready-made through the same
// page server, and the same bytes from the bare handler, in batches in turns, as the served
// pages are fetched.
constexpr char kHomeworkPage[] = R"(<script>
var batches = 40, batch = 8, real = [], ready = [], bare = [], length = -1;
function median(a) { a.sort(function(x, y) { return x - y; }); return a[a.length >> 1]; }
async function timed(url, i, into) {
  var t0 = performance.now();
  for (var k = 0; k < batch; k++) {
    var bytes = await (await fetch(url + (i * batch + k), {cache: "no-store"})).arrayBuffer();
    if (length < 0) length = bytes.byteLength;
    if (bytes.byteLength !== length || length < 100000) throw "page of " + bytes.byteLength;
  }
  if (into) into.push((performance.now() - t0) / batch);
}
async function run() {
  for (var i = 0; i <= batches; i++) {
    await timed("historyhomework_list.tpl?i=", i, i ? real : null);
    await timed("historyhomework_list.tpl?ready=1&i=", i, i ? ready : null);
    await timed("vidavo://barehomework/historyhomework_list?i=", i, i ? bare : null);
  }
  testapp.send("Bench.Done", [median(real), median(bare), length, median(ready)]);
}
window.onload = function() {
  run().catch(function(e) { testapp.send("Bench.Failed", [String(e)]); });
};
</script>)";

// The homework history over 300 submitted tasks of 5 units each, with their results and
// remarks, in the program folder under user 8, through the real page road (page server,
// render entry, controller, template) against the bare bytes; the ready-made bytes through the
// page server tell the render's share from the page server's. Prints its figure; false when
// the page did not finish.
bool BenchHomeworkPage(const std::string& app_dir) {
  ZavRunner runner;
  runner.SetAppDir(app_dir);
  runner.SetCurUserId(8);
  runner.SetUserModuleList({"M_02@1"});
  if (!runner.GetUserDb()->isOpen() ||
      !zavtest::FillHomeworkFixture(JoinPath(app_dir, "8.db"), 300, 5)) {
    printf("engine_page_bench: no homework fixture\n");
    return false;
  }
  const std::string tpl = JoinPath(app_dir, "rorivivozu/historyhomework_list.tpl");
  const std::string page = zavenko::createPageController(tpl)->render("");
  // The render's own share, timed on the page server's thread.
  std::vector<double> renders;
  SetTplRendererForTesting([&page, &renders](const std::string& path, const std::string& query) {
    if (query.compare(0, 8, "ready=1&") == 0) return page;
    const auto start = std::chrono::steady_clock::now();
    std::string html = zavenko::createPageController(path)->render(query);
    renders.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    return html;
  });
  engine::RegisterSchemeHandlerFactory("vidavo", "barehomework", new BareBytesFactory(page));
  std::ofstream(JoinPath(app_dir, "rorivivozu/bench_homework.html"), std::ios::binary)
      << kHomeworkPage;
  RefPtr<BenchClient> client(new BenchClient());
  RefPtr<engine::Browser> b = engine::CreateBrowser(
      client, engine::WindowInfo(), "vidavo://webapps/rorivivozu/bench_homework.html");
  BenchClient* c = client.get();
  const bool finished = engine::RunMessageLoopUntil([c] { return c->done != nullptr; }, 120000);
  b->CloseBrowser();
  engine::RunMessageLoopUntil([b] { return b->IsClosed(); }, 5000);
  SetTplRendererForTesting(nullptr);
  if (!finished || c->done->GetName() != "Bench.Done") {
    printf("engine_page_bench: the homework page did not finish: %s\n",
           finished ? c->done->args().GetString(0).c_str() : "no answer");
    return false;
  }
  const double real = c->done->args().GetDouble(0), bare = c->done->args().GetDouble(1);
  printf(
      "homework history of %.0f bytes, request to last byte, median: %.3f ms (ready-made "
      "through the page server: %.3f ms; bare bytes: %.3f ms; the render alone: %.3f ms)\n",
      c->done->args().GetDouble(2), real, c->done->args().GetDouble(3), bare, Median(renders));
  printf("ratio page-homework: %.2f (goal <= 1.5)\n", real / bare);
  return true;
}

// The current contest stages over 300 stages of the fixture, in the program folder under user
// 9 of grade 三年级 in city "1", through the real page road against the bare bytes.
bool BenchContestsPage(const std::string& app_dir) {
  ZavRunner runner;
  runner.SetAppDir(app_dir);
  runner.SetCurUserId(9);
  runner.SetCurUserCityId("1");
  runner.SetCurUserGradeName("三年级");
  // The joined flags' table is made on first use.
  runner.IsUserJoined(0, 0);
  if (!runner.GetUserDb()->isOpen() ||
      !zavtest::FillContestFixture(JoinPath(app_dir, "9.db"), 300)) {
    printf("engine_page_bench: no contest fixture\n");
    return false;
  }
  // The controller's own share, rendered straight on this thread.
  const std::string tpl = JoinPath(app_dir, "rorivivozu/content_contestlist.tpl");
  std::vector<double> renders;
  for (int i = 0; i < 21; ++i) {
    const auto start = std::chrono::steady_clock::now();
    zavenko::createPageController(tpl)->render("");
    renders.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  printf("contest stages, the render alone, median: %.3f ms\n", Median(renders));
  return BenchServedPage(app_dir, "contests", "content_contestlist.tpl", "");
}

// The list of every user's shared dubbings with 1,000 rows on one page, over the fixture's
// dubbings in the program folder under user 9.
bool BenchDubbingPage(const std::string& app_dir) {
  ZavRunner runner;
  runner.SetAppDir(app_dir);
  runner.SetServerUrl("http://127.0.0.1:18081/");
  runner.SetCurUserId(9);
  if (!runner.GetUserDb()->isOpen() ||
      !zavtest::FillDubshareFixture(JoinPath(app_dir, "9.db"), 1000)) {
    printf("engine_page_bench: no dubbing fixture\n");
    return false;
  }
  // The render's own share, on this thread, for where the time goes.
  std::vector<double> renders;
  const std::string tpl = JoinPath(app_dir, "rorivivozu/dubshare_list.tpl");
  for (int i = 0; i < 20; ++i) {
    const auto start = std::chrono::steady_clock::now();
    zavenko::createPageController(tpl)->render("pageNum=1000");
    renders.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  printf("dubbing list of 1,000 rows, the render alone, median: %.3f ms\n", Median(renders));
  return BenchServedPage(app_dir, "dubbing", "dubshare_list.tpl", "pageNum=1000");
}

int main(int argc, char** argv) {
  if (!getenv("DISPLAY")) {
    printf("engine_page_bench: no display; run it under xvfb-run\n");
    return 0;
  }
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
  zavtest::TempDir dir;
  dir.WriteFile("rorivivozu/bench.html", kPage);
  dir.WriteFile("rorivivozu/bench.tpl", "<TMPL_VAR X>");
  dir.WriteFile("rorivivozu/bench_served.html", kServedPage);
  for (const char* tpl : {"right_result.tpl", "phonics_game_ifm.tpl", "historyhomework_list.tpl",
                          "homework_head.inc", "pop_pqbk_level2.tpl", "content_contestlist.tpl",
                          "contest_head.inc", "contest_stage_picture.inc", "dubshare_list.tpl",
                          "dubbing_tabs.inc", "dubshare_row.inc"}) {
    std::string text;
    if (!ReadFileToString(std::string(ZAV_WEBAPPS_DIR) + "/" + tpl, text)) {
      printf("engine_page_bench: no %s\n", tpl);
      return 1;
    }
    dir.WriteFile(std::string("rorivivozu/") + tpl, text);
  }
  std::string body(2048, 'x');
  SetTplRendererForTesting([&body](const std::string&, const std::string& query) {
    return "<html><body>" + query + body + "</body></html>";
  });
  engine::Settings settings;
  settings.extension_dir = ZAV_BENCH_WEBEXT_DIR;
  settings.ephemeral = true;
  if (!engine::Initialize(&argc, &argv, settings)) return 1;
  RegisterSchemeHandlers(dir.path());
  // "results", "phonics", "homework", "exam" or "contests" measures that page alone, for a
  // quick look at what a change made.
  const std::string alone = argc > 1 ? argv[1] : "";
  // So does "dubbing", the list of shared dubbings.
  if (alone == "dubbing") {
    const bool ok = BenchDubbingPage(dir.path());
    SetTplRendererForTesting(nullptr);
    engine::Shutdown();
    return ok ? 0 : 1;
  }
  if (alone == "results" || alone == "phonics" || alone == "homework" || alone == "exam" ||
      alone == "contests") {
    const bool ok = alone == "results"    ? BenchResultsPage(dir.path())
                    : alone == "phonics"  ? BenchPhonicsPage(dir)
                    : alone == "homework" ? BenchHomeworkPage(dir.path())
                    : alone == "exam"     ? BenchExamPage(dir.path())
                                          : BenchContestsPage(dir.path());
    SetTplRendererForTesting(nullptr);
    engine::Shutdown();
    return ok ? 0 : 1;
  }
  // Ours and the two references take turns, so that a change in the machine's load falls on
  // all of them alike.
  constexpr int kRounds = 15;
  const std::string folder = OwnFolder();
  std::vector<double> tpl, ping, bare_scheme, bare_message;
  for (int round = 0; round < kRounds; ++round) {
    RefPtr<BenchClient> client(new BenchClient());
    RefPtr<engine::Browser> b = engine::CreateBrowser(client, engine::WindowInfo(),
                                                      "vidavo://webapps/rorivivozu/bench.html");
    BenchClient* c = client.get();
    if (!engine::RunMessageLoopUntil([c] { return c->done != nullptr; }, 60000)) {
      printf("engine_page_bench: the page did not finish\n");
      engine::Shutdown();
      return 1;
    }
    tpl.push_back(c->done->args().GetDouble(0));
    ping.push_back(c->done->args().GetDouble(1));
    b->CloseBrowser();
    engine::RunMessageLoopUntil([b] { return b->IsClosed(); }, 5000);
    bare_message.push_back(RunReference(folder + "bare_message_ref"));
    bare_scheme.push_back(RunReference(folder + "bare_scheme_ref"));
    printf("round %d: tpl %.4f ms, bare scheme %.4f ms; message %.4f ms, bare message %.4f ms\n",
           round + 1, tpl.back(), bare_scheme.back(), ping.back(), bare_message.back());
    if (bare_message.back() < 0 || bare_scheme.back() < 0) {
      engine::Shutdown();
      return 1;
    }
  }
  const bool results = BenchResultsPage(dir.path());
  const bool phonics = BenchPhonicsPage(dir);
  const bool homework = BenchHomeworkPage(dir.path());
  const bool exam = BenchExamPage(dir.path());
  const bool contests = BenchContestsPage(dir.path());
  const bool dubbing = BenchDubbingPage(dir.path());
  SetTplRendererForTesting(nullptr);
  const bool reading = BenchReadingPage(dir, kRounds);
  engine::Shutdown();
  if (!results || !phonics || !homework || !exam || !contests || !dubbing || !reading) return 1;
  const double t = Median(tpl), ts = Median(bare_scheme);
  const double m = Median(ping), mb = Median(bare_message);
  printf("tpl request to rendered bytes, median: %.4f ms (bare custom scheme: %.4f ms)\n", t, ts);
  printf("process message round trip, median: %.4f ms (bare web extension: %.4f ms)\n", m, mb);
  printf("ratio tpl-request-round-trip: %.2f (goal <= 1.5)\n", t / ts);
  printf("ratio message-round-trip: %.2f (goal <= 1.2)\n", m / mb);
  return 0;
}
