// What the WebKit page tests share, on the test's main thread: one program folder and page
// engine per suite, fresh databases and a runner per test, and a window that opens a harness
// page (HarnessPage) with the test's own client, waits for the page's report and keeps the
// screenshot. `Client` is the test's handler; it holds the page's report in `done`.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/window.h"
#include "tests/support/db_fixture.h"
#include "tests/support/fifo_microphone.h"
#include "tests/support/page_engine.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "zavenko/db/sql.h"
#include "zavenko/runner/zav_runner.h"

namespace zavtest {

// A page that frames `page` and runs `script` beside it; the script may use doc() and win()
// of the framed page, and when(test, then), which checks at each animation frame.
inline std::string HarnessPage(const std::string& page, const std::string& script) {
  return R"(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; overflow: hidden; }
iframe { border: 0; width: 100%; height: 100%; display: block; }
</style></head><body><iframe id="f" src=")" +
         page + R"("></iframe><script>
var f = document.getElementById('f');
function doc() { return f.contentDocument; }
function win() { return f.contentWindow; }
function when(test, then) {
  var ok = false;
  try { ok = test(); } catch (e) {}
  if (ok) then(); else requestAnimationFrame(function() { when(test, then); });
}
)" + script +
         "\n</script></body></html>";
}

// Script for a harness whose report waits for the page to be drawn: report(list) sends it at
// once, done(list) once the page and its frames have drawn what they show, for the screenshot.
inline constexpr char kReportWhenDrawn[] = R"(
function report(values) { app.sendMessage('Test.Done', values.map(String)); }
function done(values) {
  requestAnimationFrame(function() { requestAnimationFrame(function() { report(values); }); });
}
)";

// Holds a parameter out of template deduction, so that nullptr may stand for it.
template <class T>
struct Undeduced {
  using type = T;
};

// Opens `html`, kept as harness_<shot>.html in `dir`'s page folder, with `client` in a window
// of the given size, runs until `finished` (by default: the report came) or `timeout_ms` and
// keeps the screenshot as <shot>.png, which with `expect_drawn` must show more than one
// colour. The report's texts, or none when it never came. `Client` holds the report in `done`.
template <class Client>
std::vector<std::string> OpenHarnessWindow(
    const TempDir& dir, const std::string& shot, const std::string& html,
    zavenko::engine::RefPtr<Client> client, int width, int height, bool expect_drawn,
    typename Undeduced<std::function<bool(const Client&)>>::type finished = nullptr,
    int timeout_ms = 30000) {
  dir.WriteFile("rorivivozu/harness_" + shot + ".html", html);
  zavenko::engine::WindowInfo window;
  window.width = width;
  window.height = height;
  window.decorated = false;
  zavenko::engine::RefPtr<zavenko::engine::Browser> b = zavenko::engine::CreateBrowser(
      client, window, "http://webapps/rorivivozu/harness_" + shot + ".html");
  // The shell's size rules stand in for this window: it keeps its size.
  zavenko::engine::SetSizeLimits(b, width, height, width, height);
  Client* c = client.get();
  if (!finished) finished = [](const Client& done_by) { return done_by.done != nullptr; };
  zavenko::engine::RunMessageLoopUntil([c, &finished] { return finished(*c); }, timeout_ms);
  std::vector<std::string> out;
  if (c->done)
    for (size_t i = 0; i < c->done->args().GetSize(); ++i)
      out.push_back(c->done->args().GetString(i));
  bool shot_taken = false;
  zavenko::engine::Snapshot snapshot;
  zavenko::engine::TakeSnapshot(b, std::string(ZAV_PAGE_SHOTS_DIR) + "/" + shot + ".png",
                                [&](const zavenko::engine::Snapshot& s) {
                                  snapshot = s;
                                  shot_taken = true;
                                });
  zavenko::engine::RunMessageLoopUntil([&] { return shot_taken; }, 10000);
  EXPECT_TRUE(snapshot.ok()) << shot;
  if (expect_drawn && snapshot.ok()) {
    bool varied = false;
    for (uint32_t p : snapshot.pixels) varied = varied || p != snapshot.pixels[0];
    EXPECT_TRUE(varied) << shot << " is blank";
  }
  b->CloseBrowser();
  return out;
}

template <class Client>
class PageWindowFixture : public ::testing::Test {
 protected:
  // Copies the program's pages into a fresh folder, lets `prepare` add to it, and starts the
  // engine on it.
  static void StartSuite(const std::function<void(TempDir&)>& prepare = nullptr) {
    dir_ = new TempDir();
    std::filesystem::copy(ZAV_WEBAPPS_DIR, dir_->Join("rorivivozu"),
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(ZAV_PAGE_SHOTS_DIR);
    if (prepare) prepare(*dir_);
    ok_ = StartPageEngine(ZAV_TEST_WEBEXT_DIR, dir_->path());
  }
  // StartSuite with the sound going to a device of the test's own that plays nothing, so
  // that a sound ends under the display (NOALSA set: the machine's own device).
  static void StartSilentSuite() {
    StartSuite([](TempDir& dir) {
      if (getenv("NOALSA") == nullptr)
        UseAlsaConfig(dir.Join("asound.conf"),
                      "pcm.!default { type plug slave.pcm { type null } }\n");
    });
  }
  static void SetUpTestSuite() { StartSuite(); }
  static void TearDownTestSuite() {
    if (ok_) zavenko::engine::Shutdown();
    delete dir_;
  }

  // Empty sys.db and 7.db, and the runner on the folder with `user_id` signed in (0: none).
  void ResetFolder(int user_id) {
    ASSERT_TRUE(ok_) << "no display: run under xvfb-run";
    for (const char* db : {"sys.db", "7.db"}) std::filesystem::remove(dir_->Join(db));
    {
      sql::Database sys;
      CreateSysDb(sys, dir_->Join("sys.db"));
    }
    {
      sql::Database user;
      CreateUserDb(user, dir_->Join("7.db"));
    }
    runner_.SetAppDir(dir_->path());
    runner_.SetServerUrl("http://127.0.0.1:1/");
    runner_.SetCurUserId(user_id);
  }

  // Runs `sql` on the user's database (7.db).
  void Exec(const std::string& sql) { ExecSql(dir_->Join("7.db"), sql); }
  // Every row of `sql` on the user's database, each row's values joined by "|" (NULL as "")
  // and ended by ";"; "<bad query>" when SQLite refuses it.
  std::string Query(const std::string& sql) {
    RawSqlite raw(dir_->Join("7.db"));
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(raw.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
      return "<bad query>";
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(statement, sqlite3_finalize);
    std::string out;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const unsigned char* text = sqlite3_column_text(statement, i);
        out += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
      }
      out += ";";
    }
    return out;
  }

  // OpenHarnessWindow in the suite's folder.
  std::vector<std::string> OpenHarness(const std::string& shot, const std::string& html,
                                       zavenko::engine::RefPtr<Client> client, int width,
                                       int height, bool expect_drawn,
                                       std::function<bool(const Client&)> finished = nullptr) {
    return OpenHarnessWindow(*dir_, shot, html, client, width, height, expect_drawn, finished);
  }

  static TempDir* dir_;
  static bool ok_;
  zavenko::ZavRunner runner_;
};

template <class Client>
TempDir* PageWindowFixture<Client>::dir_ = nullptr;
template <class Client>
bool PageWindowFixture<Client>::ok_ = false;

}  // namespace zavtest
