// The main road through the real program: a copy of zavclient, the fake service on 127.0.0.1
// seeded with the demo data (API and resource server in one), and a microphone of the test's
// own that says the word with espeak-ng. Real X key and pointer events sign in as demo/demo,
// choose a textbook, open a lesson, download a unit, train it (listen, say, score) and
// submit; each step is seen from outside: the fake's request log, the program's files
// (user rows, unit_zip_dl, recordings) and the screen. The screen of every step is kept as
// page-shots/e2e_<step>.png in the build folder.
//
// The pointer goes to where the pages put their controls on the test display's 1600 x 1000
// screen with the main window maximised; a step whose control moved fails with its screen.
#include <gtest/gtest.h>
#include <poll.h>
#include <sndfile.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"
#include "tests/support/demo_service.h"
#include "tests/support/fifo_microphone.h"
#include "tests/support/speech_maker.h"
#include "tests/support/temp_dir.h"
#include "zavenko/util/unique_sndfile.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/browser/program_process.h"
#include "tests/browser/screen_shot.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

constexpr char kWindowTitle[] = "扎文柯教师端";
constexpr unsigned long kPrimary = 0x2F7DE1;
constexpr unsigned long kLine = 0xE5E7EB;
constexpr int kDemoUserId = 1001;
// Where the reading and dictation pages put their controls on the 1600 x 1000 screen (the
// popup spans 160..1440 x 100..900).
constexpr int kTextUnitY = 445;                           // the text unit's button
constexpr int kWordsUnitY = 250;                          // the words unit's button
constexpr int kLevel2SayX = 779, kLevel2SayY = 506;       // 说 of level 2
constexpr int kLevel2CloseX = 1273, kLevel2CloseY = 255;  // level 2 关闭
// The service files a word unit's dictation under a result type of its own.
constexpr int kDictationWireType = 8;
constexpr int kDictationInputX = 332, kDictationInputY = 350;  // the first word's field

// The first number of an SQL query's first row in a database the program writes; -1 when the
// file, the table or the row is not there (yet).
int64_t QueryNumber(const std::string& path, const std::string& sql) {
  if (access(path.c_str(), R_OK) != 0) return -1;
  sqlite3* db = nullptr;
  int64_t value = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return value;
}

// 16 kHz mono samples of `text` read by espeak-ng; empty when it cannot.
std::vector<int16_t> Speech(const zavtest::TempDir& dir, const std::string& text) {
  const std::string raw = dir.Join("said.wav"), wav = dir.Join("said16.wav");
  if (!zavtest::MakeSpeech(raw, text, {"espeak-ng", "en-us", 130}) ||
      !zavtest::ConvertWav(raw, wav, zavtest::FifoMicrophone::kRate, 1))
    return {};
  SF_INFO info = {};
  zavenko::UniqueSndfile f(sf_open(wav.c_str(), SFM_READ, &info));
  if (!f) return {};
  std::vector<int16_t> samples(static_cast<size_t>(info.frames));
  samples.resize(static_cast<size_t>(sf_readf_short(f.get(), samples.data(), info.frames)));
  // A little quiet before the word, as a learner takes a breath.
  samples.insert(samples.begin(), zavtest::FifoMicrophone::kRate / 4, 0);
  return samples;
}

// Reports files opened in one folder (inotify), so a test sees the program read them.
class FileOpenWatch {
 public:
  explicit FileOpenWatch(const std::string& folder)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
        wd_(fd_.valid() ? inotify_add_watch(fd_.get(), folder.c_str(), IN_OPEN) : -1) {}
  bool watching() const { return wd_ >= 0; }
  // True once a file whose name ends in `suffix` was opened, before `timeout`.
  bool WaitOpened(const std::string& suffix, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    alignas(inotify_event) char buffer[4096];
    while (Clock::now() < end) {
      pollfd p = {fd_.get(), POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      ssize_t n = read(fd_.get(), buffer, sizeof buffer);
      for (ssize_t at = 0; n > 0 && at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        const std::string name = e->len ? e->name : "";
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
          return true;
        at += sizeof(inotify_event) + e->len;
      }
    }
    return false;
  }

 private:
  platform::UniqueFd fd_;
  int wd_;
};

// A window being mapped, framed or resized can refuse a read of its pixels (BadMatch); the
// read then finds nothing and the waits look again, instead of Xlib ending the test.
class Screen {
 public:
  Screen() : d_(XOpenDisplay(nullptr)) { XSetErrorHandler(zavtest::IgnoreXErrors); }
  ~Screen() {
    if (d_) XCloseDisplay(d_);
  }
  Display* display() const { return d_; }

  unsigned long Pixel(Window w, int x, int y) const { return zavtest::PixelAt(d_, w, x, y); }
  // How many pixels of the screen's rectangle have exactly the colour `rgb`.
  int CountColour(int x, int y, int width, int height, unsigned long rgb) const {
    XImage* image = XGetImage(d_, DefaultRootWindow(d_), x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return 0;
    int n = 0;
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i) n += (XGetPixel(image, i, j) & 0xFFFFFF) == rgb;
    XDestroyImage(image);
    return n;
  }
  // Keeps the whole screen as page-shots/e2e_<step>.png.
  void Shot(const std::string& step) const { zavtest::KeepScreen(d_, "e2e_" + step); }

  void Key(KeySym sym) const {
    const KeyCode code = XKeysymToKeycode(d_, sym);
    XTestFakeKeyEvent(d_, code, True, 0);
    XTestFakeKeyEvent(d_, code, False, 0);
    XSync(d_, False);
  }
  void Type(const std::string& ascii) const {
    for (char c : ascii) Key(XStringToKeysym(std::string(1, c).c_str()));
  }
  void Click(int x, int y) const {
    XTestFakeMotionEvent(d_, -1, x, y, 0);
    XTestFakeButtonEvent(d_, 1, True, 0);
    XTestFakeButtonEvent(d_, 1, False, 0);
    XSync(d_, False);
  }

 private:
  Display* d_;
};

class MainRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", runtime_.Join("config").c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    ASSERT_TRUE(screen_.display()) << "no display: run under xvfb-run with openbox";

    store_.Attach(service_);
    ASSERT_TRUE(service_.Start());
    std::string error;
    ASSERT_TRUE(
        zavtest::ServeDemoData(ZAV_DEMO_DATA_PATH, work_.Join("demo"), service_, store_, &error))
        << error;

    // Before the program starts, so that it reads the test's ALSA configuration.
    mic_ = std::make_unique<zavtest::FifoMicrophone>(work_.path(), 0);

    zavtest::CopyProgram(ZAV_PROGRAM_PATH, program_.path());
    const std::string url = service_.BaseUrl();
    program_.WriteFile("zavclient.ini", "[zavclient]\nserverBase=" + url + "\ninterfaceBase=" +
                                            url + "\nwebSite=" + url + "\nresourceServer=" + url +
                                            "\nossEndpoint=" + url + "\n");
  }

  void TearDown() override {
    if (HasFailure()) screen_.Shot("failed");
    if (pid_ > 0) {
      if (window_) zavtest::CloseByTheDesktop(screen_.display(), window_);
      EXPECT_EQ(zavtest::WaitExit(pid_, seconds(30)), 0);
    }
  }

  // The routes the fake was asked, in order: what a failed step shows.
  std::string Routes() const {
    std::string all;
    for (const auto& r : service_.Requests()) all += "\n  " + r.route;
    return all;
  }
  size_t Logged(const std::string& route) const { return service_.RequestsFor(route).size(); }
  bool WaitLogged(const std::string& route, size_t more_than, seconds timeout) {
    return zavtest::Eventually([&] { return Logged(route) > more_than; }, timeout);
  }
  // The navigation's 选择教材, clicked again until the selection asks for its first cover:
  // a start-up sync that answers late may draw the navigation again under the first click.
  bool OpenBookSelection() {
    return zavtest::Eventually(
        [&] {
          screen_.Click(52, 114);
          return WaitLogged("pic/books/3001.png", 0, seconds(3));
        },
        seconds(30));
  }
  std::string UserDb() const { return program_.Join(std::to_string(kDemoUserId) + ".db"); }
  std::string SysDb() const { return program_.Join("sys.db"); }

  zavtest::TempDir runtime_, work_, program_;
  zavtest::FakeService service_;
  zavtest::FakeStore store_;
  std::unique_ptr<zavtest::FifoMicrophone> mic_;
  Screen screen_;
  pid_t pid_ = -1;
  Window window_ = 0;
};

TEST_F(MainRoad, SignInChooseABookDownloadAUnitTrainItAndTheResultReachesTheService) {
  Display* d = screen_.display();
  pid_ = zavtest::StartProgram(program_.path());

  // --- Sign-in window: its page is ready once the user name field has the focus ring.
  ASSERT_TRUE(zavtest::Eventually(
      [&] { return (window_ = zavtest::FindWindowTitled(d, DefaultRootWindow(d), kWindowTitle)); },
      seconds(60)))
      << "no main window";
  ASSERT_TRUE(zavtest::Eventually([&] { return screen_.Pixel(window_, 450, 195) == kPrimary; },
                                  seconds(30)))
      << "the user name field never had the focus";
  screen_.Shot("signin");
  screen_.Type("demo");
  screen_.Key(XK_Tab);
  screen_.Type("demo");
  screen_.Key(XK_Return);
  ASSERT_TRUE(WaitLogged("index.do?action=checkTeacherLogin", 0, seconds(30)));
  EXPECT_EQ(service_.RequestsFor("index.do?action=checkTeacherLogin").front().Param("userName"),
            "demo");
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        return QueryNumber(SysDb(), "select userId from zav_user where username = 'demo'") ==
               kDemoUserId;
      },
      seconds(30)))
      << "the signed-in user has no row in sys.db";

  // --- The shell: maximised, the menu asked for, the textbooks brought down.
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        XWindowAttributes a{};
        XGetWindowAttributes(d, window_, &a);
        return a.width > 1200;
      },
      seconds(30)))
      << "the shell did not fill the screen";
  ASSERT_TRUE(WaitLogged("zavInterface/teacherAction/getPCMenu.do", 0, seconds(30)));
  ASSERT_TRUE(WaitLogged("index.do?action=booklist_teacher", 0, seconds(30))) << Routes();
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        return QueryNumber(UserDb(), "select count(*) from zav_bookcatalog where bookId = 3001") ==
               1;
      },
      seconds(30)))
      << "the demo textbooks did not reach the user's database";
  // The shell's navigation is drawn, its current entry in the primary colour; the demo
  // menu's second entry is the textbook selection (what the next step clicks).
  ASSERT_TRUE(zavtest::Eventually(
      [&] { return screen_.CountColour(0, 60, 180, 200, kPrimary) > 500; }, seconds(10)));
  screen_.Shot("shell");

  // --- Choose a book: the selection page shows the grade's covers, fetched from the service.
  ASSERT_TRUE(OpenBookSelection()) << "no textbook selection";
  ASSERT_TRUE(zavtest::Eventually([&] { return Logged("pic/books/3002.png") > 0; }, seconds(10)));
  screen_.Shot("selectbook");
  screen_.Click(300, 311);  // the first cover: 快乐英语 三年级上册
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        return QueryNumber(SysDb(), "select curBookId from zav_user where userId = 1001") == 3001;
      },
      seconds(20)))
      << "the chosen book was not kept";

  // --- Open a lesson: the training home lists the book's lessons; the first opens its units.
  const size_t unit_pictures = Logged("pic/units/300111.png");
  screen_.Shot("training");
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        screen_.Click(553, 408);  // Lesson 1 Hello (again until the training home is there)
        return zavtest::Eventually([&] { return Logged("pic/units/300111.png") > unit_pictures; },
                                   seconds(2));
      },
      seconds(20)))
      << "the lesson's units did not show";
  screen_.Shot("lesson");

  // --- Download the words unit: the archive is fetched, unpacked into unit_zip_dl.
  // The resource server answers slowly, so the unit's progress bar stays in sight a while.
  const std::string unit_folder = program_.Join("unit_zip_dl/0/300111");
  std::string zip;
  {
    std::ifstream in(work_.Join("demo/resources/zip/0/300111.zip"), std::ios::binary);
    zip.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(zip.empty());
  service_.Override("zip/0/300111.zip", [zip](const zavtest::FakeRequest&, zavtest::FakeService&) {
    zavtest::FakeReply r;
    r.body = zip;
    r.contentType = "application/zip";
    r.paceMs = 3000;
    return r;
  });
  // The bar's track is drawn in the line colour across the unit's card.
  auto track = [&] { return screen_.CountColour(184, 192, 480, 106, kLine); };
  const int track_before = track();
  screen_.Click(624, 245);  // 下载
  ASSERT_TRUE(WaitLogged("zip/0/300111.zip", 0, seconds(20))) << "the download did not start";
  EXPECT_TRUE(zavtest::Eventually([&] { return track() > track_before + 300; }, seconds(3)))
      << "no progress bar while the unit came down";
  screen_.Shot("downloading");
  ASSERT_TRUE(
      zavtest::Eventually([&] { return fs::exists(unit_folder + "/list.xml"); }, seconds(60)))
      << "the unit was not unpacked";
  // Ready: the unit's button turns into the filled primary 练习.
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        return screen_.CountColour(592, 227, 64, 36, 0x1F5FB8) +
                   screen_.CountColour(592, 227, 64, 36, kPrimary) >
               600;
      },
      seconds(30)))
      << "the unit did not become ready";
  screen_.Shot("downloaded");

  // --- Listen and say: the training opens in the popup over the shell.
  screen_.Click(624, 245);  // 练习
  ASSERT_TRUE(zavtest::Eventually(
      [&] { return screen_.CountColour(250, 440, 120, 50, kPrimary) > 300; }, seconds(30)))
      << "the listen-and-say page did not open";
  screen_.Shot("listenandsay");
  // Listen to the second word (the first one plays as the page opens): the program reads
  // its sound from the unit's folder. (This machine's GStreamer has no sink that the test
  // device could catch, so the reading is what is seen.)
  {
    FileOpenWatch watch(unit_folder);
    ASSERT_TRUE(watch.watching());
    screen_.Click(536, 463);  // 听: goodbye
    EXPECT_TRUE(watch.WaitOpened(".wav", seconds(20))) << "the word's sound was not read";
  }

  // Say each word: the microphone speaks it once the recording takes sound; the page saves
  // the take, has it scored, and shows the score in its colour on the word's card.
  const std::string temp = program_.Join("temp");
  auto recordings = [&] {
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(temp, ec)) n += e.path().extension() == ".wav";
    return n;
  };
  auto scored = [&](int card_x) {
    int n = 0;
    for (unsigned long colour : {0x16A34Aul, 0xD97706ul, 0xDC2626ul})
      n += screen_.CountColour(card_x, 330, 295, 60, colour);
    return n > 20;
  };
  struct Word {
    const char* text;
    int card_x, say_x;
  } const words[] = {{"hello", 184, 279}, {"goodbye", 496, 591}, {"teacher", 808, 903}};
  for (const Word& w : words) {
    std::vector<int16_t> said = Speech(work_, w.text);
    ASSERT_FALSE(said.empty());
    const size_t before = recordings();
    mic_->Play(said);
    screen_.Click(w.say_x, 463);  // 说
    ASSERT_TRUE(zavtest::Eventually([&] { return mic_->Played(); }, seconds(20)))
        << w.text << ": nobody recorded";
    ASSERT_TRUE(zavtest::Eventually([&] { return recordings() > before; }, seconds(40)))
        << w.text << ": the recording was not saved";
    ASSERT_TRUE(zavtest::Eventually([&] { return scored(w.card_x); }, seconds(60)))
        << w.text << ": no score on the word";
    if (w.card_x == words[0].card_x) screen_.Shot("scored");
  }

  // --- Submit: the result reaches the service.
  screen_.Click(1354, 279);  // 提交成绩
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        for (const auto& r : store_.Results())
          if (r.unitId == 300111) return true;
        return false;
      },
      seconds(60)))
      << "the unit's result did not reach the service";
  screen_.Shot("submitted");
  for (const auto& r : store_.Results()) {
    if (r.unitId != 300111) continue;
    EXPECT_EQ(r.actionType, 1);
    EXPECT_GT(r.fraction, 0);
    EXPECT_LE(r.fraction, 100);
  }
}

// Reading and dictation on the same road: Lesson 3's text unit comes down and its three
// clauses are said into the microphone, the second as another sentence; the clause scores and
// their words show in their colours; level 2 of the low clause is said again and its score
// counts for the clause; the unit's result reaches the service. Then the dictation of the
// lesson's words in a drawn order, opened twice, and one spelling typed into every word.
TEST_F(MainRoad, ReadATextUnitClauseByClauseAndTakeADictationInADrawnOrder) {
  Display* d = screen_.display();
  pid_ = zavtest::StartProgram(program_.path());
  ASSERT_TRUE(zavtest::Eventually(
      [&] { return (window_ = zavtest::FindWindowTitled(d, DefaultRootWindow(d), kWindowTitle)); },
      seconds(60)));
  ASSERT_TRUE(zavtest::Eventually([&] { return screen_.Pixel(window_, 450, 195) == kPrimary; },
                                  seconds(30)));
  screen_.Type("demo");
  screen_.Key(XK_Tab);
  screen_.Type("demo");
  screen_.Key(XK_Return);
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        return QueryNumber(UserDb(), "select count(*) from zav_bookcatalog where bookId = 3001") ==
               1;
      },
      seconds(60)));
  ASSERT_TRUE(zavtest::Eventually(
      [&] { return screen_.CountColour(0, 60, 180, 200, kPrimary) > 500; }, seconds(20)));
  ASSERT_TRUE(OpenBookSelection()) << "no textbook selection";
  screen_.Click(300, 311);  // 快乐英语 三年级上册
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        return QueryNumber(SysDb(), "select curBookId from zav_user where userId = 1001") == 3001;
      },
      seconds(20)));
  const size_t unit_pictures = Logged("pic/units/300132.png");
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        screen_.Click(553, 484);  // Lesson 3 Numbers
        return zavtest::Eventually([&] { return Logged("pic/units/300132.png") > unit_pictures; },
                                   seconds(2));
      },
      seconds(20)))
      << "the lesson's units did not show";

  // --- The text unit comes down; 练习 opens its reading over the shell.
  const std::string text_folder = program_.Join("unit_zip_dl/1/300132");
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        screen_.Click(611, kTextUnitY);  // 下载 (again until the page has its handlers)
        return zavtest::Eventually([&] { return fs::exists(text_folder + "/list.xml"); },
                                   seconds(5));
      },
      seconds(60)))
      << "the text unit was not unpacked";
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        return screen_.CountColour(579, kTextUnitY - 18, 64, 36, 0x1F5FB8) +
                   screen_.CountColour(579, kTextUnitY - 18, 64, 36, kPrimary) >
               600;
      },
      seconds(30)))
      << "the text unit did not become ready";
  screen_.Click(611, kTextUnitY);  // 练习
  ASSERT_TRUE(zavtest::Eventually(
      [&] { return screen_.CountColour(256, 432, 48, 34, kPrimary) > 600; }, seconds(30)))
      << "the reading page did not open";
  screen_.Shot("reading");

  // --- Three clauses said: the second is another sentence.
  const struct {
    const char* said;
    int y;  // the clause's 说 row
  } clauses[] = {
      {"I have two hands.", 449}, {"Good night, Tom.", 617}, {"We can count to ten.", 785}};
  const std::string temp = program_.Join("temp");
  auto colour_in = [&](int x, int y, int w, int h, unsigned long rgb) {
    return screen_.CountColour(x, y, w, h, rgb);
  };
  constexpr unsigned long kHigh = 0x16A34A, kMid = 0xD97706, kLow = 0xDC2626;
  auto score_colour = [&](int say_y) {
    const int y = say_y - 95;  // the clause's score, right of its text
    for (unsigned long c : {kHigh, kMid, kLow})
      if (colour_in(1340, y, 90, 40, c) > 20) return c;
    return 0ul;
  };
  for (const auto& c : clauses) {
    std::vector<int16_t> said = Speech(work_, c.said);
    ASSERT_FALSE(said.empty());
    mic_->Play(said);
    // 说, again while no recording takes the sound (a click can land as the last take's
    // device is still closing; one during a take is not heard).
    ASSERT_TRUE(zavtest::Eventually(
        [&] {
          screen_.Click(280, c.y);
          return zavtest::Eventually([&] { return mic_->Played(); }, seconds(6));
        },
        seconds(30)))
        << c.said;
    ASSERT_TRUE(zavtest::Eventually([&] { return score_colour(c.y) != 0; }, seconds(60)))
        << c.said << ": no score on the clause";
  }
  screen_.Shot("reading_scored");
  EXPECT_EQ(score_colour(clauses[0].y), kHigh);
  EXPECT_EQ(score_colour(clauses[1].y), kLow);
  EXPECT_EQ(score_colour(clauses[2].y), kHigh);
  // Each word of a clause takes its own colour: the clause read well is green word by word,
  // the other sentence red.
  EXPECT_GT(colour_in(196, clauses[0].y - 95, 500, 40, kHigh), 200);
  EXPECT_GT(colour_in(196, clauses[1].y - 95, 500, 40, kLow), 200);

  // --- Level 2 of the low clause, over the page: said right this time, it counts.
  screen_.Click(455, clauses[1].y);  // 逐句练习
  ASSERT_TRUE(zavtest::Eventually(
      [&] { return colour_in(kLevel2SayX - 20, kLevel2SayY - 15, 40, 30, kPrimary) > 400; },
      seconds(30)))
      << "level 2 did not open";
  screen_.Shot("reading_level2");
  std::vector<int16_t> said = Speech(work_, "She has three books.");
  ASSERT_FALSE(said.empty());
  mic_->Play(said);
  screen_.Click(kLevel2SayX, kLevel2SayY);  // 说 of level 2
  ASSERT_TRUE(zavtest::Eventually([&] { return mic_->Played(); }, seconds(20)));
  // Level 2's own card shows the score, then the clause below the dialog takes it.
  ASSERT_TRUE(
      zavtest::Eventually([&] { return colour_in(312, 366, 980, 190, kHigh) > 200; }, seconds(60)))
      << "no score on level 2";
  screen_.Shot("reading_level2_scored");
  screen_.Click(kLevel2CloseX, kLevel2CloseY);  // 关闭
  ASSERT_TRUE(zavtest::Eventually([&] { return score_colour(clauses[1].y) == kHigh; }, seconds(10)))
      << "the clause did not take level 2's score";
  screen_.Click(1355, 284);  // 提交成绩
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        for (const auto& r : store_.Results())
          if (r.unitId == 300132) return true;
        return false;
      },
      seconds(60)))
      << "the reading result did not reach the service";
  screen_.Shot("reading_submitted");
  for (const auto& r : store_.Results())
    if (r.unitId == 300132) {
      EXPECT_EQ(r.type, 1);
      EXPECT_EQ(r.actionType, 1);
      EXPECT_GT(r.fraction, 60);
    }

  // --- Dictation of the words unit, in a drawn order, twice.
  // Esc closes the popup: nothing is left unsubmitted, so it asks nothing. Closed, the
  // shell's veil is gone from its top bar.
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        screen_.Key(XK_Escape);
        return zavtest::Eventually(
            [&] { return screen_.Pixel(DefaultRootWindow(d), 800, 20) == kPrimary; }, seconds(2));
      },
      seconds(20)))
      << "the reading popup did not close";
  const std::string words_folder = program_.Join("unit_zip_dl/0/300131");
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        screen_.Click(611, kWordsUnitY);  // 下载
        return zavtest::Eventually([&] { return fs::exists(words_folder + "/list.xml"); },
                                   seconds(5));
      },
      seconds(60)))
      << "the words unit was not unpacked";
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        return screen_.CountColour(579, kWordsUnitY - 18, 64, 36, 0x1F5FB8) +
                   screen_.CountColour(579, kWordsUnitY - 18, 64, 36, kPrimary) >
               600;
      },
      seconds(30)));
  screen_.Click(611, kWordsUnitY);  // 练习: listen-and-say
  ASSERT_TRUE(zavtest::Eventually(
      [&] { return screen_.CountColour(250, 440, 120, 50, kPrimary) > 300; }, seconds(30)));
  screen_.Click(311, 127);  // 听写
  ASSERT_TRUE(
      zavtest::Eventually([&] { return colour_in(240, 110, 170, 34, kLine) > 100; }, seconds(30)))
      << "the dictation did not open";
  // The words' notes in the order drawn, as the screen shows them.
  auto notes = [&] {
    XImage* image = XGetImage(d, DefaultRootWindow(d), 184, 300, 1240, 40, AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    if (!image) return pixels;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 1240; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
  };
  screen_.Click(325, 126);  // 乱序听写
  ASSERT_TRUE(
      zavtest::Eventually([&] { return colour_in(184, 296, 1240, 48, kLine) > 300; }, seconds(30)));
  screen_.Shot("dictation_level2_first");
  const std::vector<unsigned long> first = notes();
  screen_.Click(215, 142);  // 返回
  ASSERT_TRUE(
      zavtest::Eventually([&] { return colour_in(240, 110, 170, 34, kLine) > 100; }, seconds(30)));
  screen_.Click(325, 126);  // 乱序听写 again
  ASSERT_TRUE(
      zavtest::Eventually([&] { return colour_in(184, 296, 1240, 48, kLine) > 300; }, seconds(30)));
  screen_.Shot("dictation_level2_second");
  EXPECT_NE(notes(), first) << "the same order twice";

  // One spelling typed into every word: exactly one is right.
  // Cards four to a row; a row grows once a wrong word shows its spelling, so the second
  // row is met after the first is done.
  for (int i = 0; i < 8; ++i) {
    const int x = kDictationInputX + (i % 4) * 312, y = kDictationInputY + (i / 4) * 199;
    const int card_x = x - 148, card_y = y - 68;
    ASSERT_TRUE(zavtest::Eventually(
        [&] {
          screen_.Click(x, y);
          return zavtest::Eventually(
              [&] { return colour_in(x - 140, y - 22, 280, 44, kPrimary) > 200; }, seconds(2));
        },
        seconds(10)))
        << "word " << i + 1 << " took no focus";
    screen_.Type("one");
    screen_.Key(XK_Return);
    ASSERT_TRUE(zavtest::Eventually(
        [&] {
          return colour_in(card_x + 180, card_y + 10, 115, 36, kLow) +
                     colour_in(card_x + 180, card_y + 10, 115, 36, kHigh) >
                 40;
        },
        seconds(10)))
        << "word " << i + 1 << " was not marked";
  }
  screen_.Shot("dictation_checked");
  EXPECT_GT(colour_in(160, 280, 1280, 420, kHigh), 30);
  screen_.Click(1355, 226);  // 提交成绩
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        for (const auto& r : store_.Results())
          if (r.unitId == 300131 && r.type == kDictationWireType) return true;
        return false;
      },
      seconds(60)))
      << "the dictation result did not reach the service:" << [&] {
           std::string all;
           for (const auto& r : store_.Results())
             all += " " + std::to_string(r.unitId) + "/" + std::to_string(r.type) + "/" +
                    std::to_string(r.fraction);
           return all;
         }();
  for (const auto& r : store_.Results())
    if (r.unitId == 300131 && r.type == kDictationWireType) EXPECT_NEAR(r.fraction, 12.5, 0.1);
}

}  // namespace
