// A road through the real shell over the demo data (DemoShellTest) as a user takes it: the
// real pointer presses each control where the page shows it, every step waits on the pages'
// own state read by script, and a microphone of the test's own (an ALSA device fed from a
// FIFO) hears what espeak-ng says. Each step's screen is kept as page-shots/<prefix><step>.png.
// UI thread only.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/window.h"
#include "tests/browser/demo_shell_fixture.h"
#include "tests/support/fifo_microphone.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/speech_maker.h"
#include "tests/support/temp_dir.h"
#include "zavenko/eval/speech_audio.h"

// After the program's headers: Xlib's macros take names they use.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace zavenko {

// The shell's popup, the training frame inside it, and the centre of a control on the screen.
inline const char kPointerRoadScript[] =
    "function popup() { var o = document.getElementById('popup'); return o && o.contentDocument; }"
    "function frame() { var p = popup(), f = p && p.getElementById('frame');"
    "  return f && f.contentDocument; }"
    "function inner(d, id) { var f = d && d.getElementById(id); return f && f.contentDocument; }"
    "function ready(d) { return d && d.readyState === 'complete' &&"
    "  d.documentElement.dataset.ready === '1'; }"
    "function loaded(d) { return d && d.readyState === 'complete' && d.body &&"
    "  d.body.children.length > 0; }"
    "function page(d) { return d ? d.location.pathname.split('/').pop() : ''; }"
    // The centre of an element that can be pressed, in the shell's coordinates through the
    // frames around it; null while it is hidden or disabled.
    "function centreOf(e) {"
    "  if (!e || e.disabled || e.hidden) return null;"
    "  e.scrollIntoView({block: 'nearest'});"
    "  var r = e.getBoundingClientRect(); if (!r.width || !r.height) return null;"
    "  var x = r.left + r.width / 2, y = r.top + r.height / 2, w = e.ownerDocument.defaultView;"
    "  while (w.frameElement) { var f = w.frameElement.getBoundingClientRect();"
    "    x += f.left + w.frameElement.clientLeft; y += f.top + w.frameElement.clientTop;"
    "    w = w.parent; }"
    "  return Math.round(x) + ',' + Math.round(y); }";

class PointerRoadTest : public DemoShellTest {
 protected:
  // `helpers`: script functions of the road's own, which its expressions may name.
  explicit PointerRoadTest(std::string shot_prefix, std::string helpers = "")
      : shot_prefix_(std::move(shot_prefix)), helpers_(std::move(helpers)) {}

  static void SetUpTestSuite() {
    setenv("JACK_NO_START_SERVER", "1", 1);
    mic_dir_ = new zavtest::TempDir();
    // Before the web process starts, so that it reads the microphone's ALSA configuration.
    mic_ = new zavtest::FifoMicrophone(mic_dir_->path(), 0);
    DemoShellTest::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    DemoShellTest::TearDownTestSuite();
    delete mic_;
    delete mic_dir_;
  }
  void SetUp() override {
    DemoShellTest::SetUp();
    pointer_ = XOpenDisplay(nullptr);
    ASSERT_TRUE(pointer_);
  }
  void TearDown() override {
    DemoShellTest::TearDown();
    if (pointer_) XCloseDisplay(pointer_);
  }

  // Signed in, the start page stands and the shell has brought its lists down, so that no
  // later reload of the frame swallows a step.
  void WaitForShellStart(const engine::RefPtr<engine::Browser>& b) {
    ASSERT_EQ(Wait(b,
                   "['menu', 'tasks', 'exams', 'parts', 'films', 'contests', 'results']"
                   ".every(function(k) { return document.documentElement.dataset[k] === '1'; })"
                   " && page(content()) === 'main_afterlogin.tpl' && loaded(content()) ?"
                   " 'up' : null",
                   60000),
              "up")
        << Routes();
  }

  // Asks `expression` (with the shell's and popup's frame helpers and the road's own) under a
  // tag of its own.
  std::string Wait(const engine::RefPtr<engine::Browser>& b, const std::string& expression,
                   int timeout_ms = 30000) {
    return Ask(b, "step" + std::to_string(++step_),
               "(function() {" + std::string(kPointerRoadScript) + helpers_ + " return " +
                   expression + "; })()",
               timeout_ms);
  }
  void Do(const engine::RefPtr<engine::Browser>& b, const std::string& script) {
    Run(b, std::string(kPointerRoadScript) + helpers_ + script);
  }
  // Presses the element `element` (a script expression) with the real pointer, once it shows.
  void Press(const engine::RefPtr<engine::Browser>& b, const std::string& element) {
    const std::string at = Wait(b, "centreOf(" + element + ")");
    ASSERT_NE(at, "<none>") << element << " is not there to press\n" << Console();
    engine::PresentWindow(b);
    const engine::Rect window = engine::GetWindowBounds(b);
    const int x = window.x + std::stoi(at.substr(0, at.find(','))),
              y = window.y + std::stoi(at.substr(at.find(',') + 1));
    XTestFakeMotionEvent(pointer_, -1, x, y, 0);
    XFlush(pointer_);
    engine::RunMessageLoopUntil([] { return false; }, 60);
    XTestFakeButtonEvent(pointer_, 1, True, 0);
    XFlush(pointer_);
    engine::RunMessageLoopUntil([] { return false; }, 40);
    XTestFakeButtonEvent(pointer_, 1, False, 0);
    XFlush(pointer_);
    engine::RunMessageLoopUntil([] { return false; }, 60);
  }
  // Presses `element` until `outcome` (a script expression) holds, at most `tries` times: a
  // press that lands while the window manager still places the window is not seen.
  void PressUntil(const engine::RefPtr<engine::Browser>& b, const std::string& element,
                  const std::string& outcome, int tries = 3) {
    for (int i = 0; i < tries; ++i) {
      Press(b, element);
      if (Wait(b, "(" + outcome + ") ? 'yes' : null", 5000) == "yes") return;
    }
  }
  // Presses `first` (the first of its kind still there) until none is left.
  void PressEach(const engine::RefPtr<engine::Browser>& b, const std::string& first) {
    for (int i = 0; i < 10 && Wait(b, first + " ? 'more' : 'none'") == "more"; ++i) Press(b, first);
  }

  // Says each of `lines` (nodes of document `doc`, a script expression) with its own text
  // (`text_of`, a script suffix on the node) into the microphone as its 说 is pressed, and
  // waits for its score; the scores in order.
  std::vector<std::string> SayEach(const engine::RefPtr<engine::Browser>& b, const std::string& doc,
                                   const std::string& lines, const std::string& text_of) {
    std::vector<std::string> scores;
    const std::string count = Wait(b, doc + ".querySelectorAll('" + lines + "').length");
    for (int i = 0; i < std::stoi(count == "<none>" ? "0" : count); ++i) {
      const std::string line =
          doc + ".querySelectorAll('" + lines + "')[" + std::to_string(i) + "]";
      const std::string text = Wait(b, line + text_of);
      std::vector<int16_t> said = Speech(text);
      EXPECT_FALSE(said.empty()) << "espeak-ng could not say " << text;
      if (said.empty()) return scores;
      mic_->Play(said);
      Press(b, line + ".querySelector('.say')");
      if (!engine::RunMessageLoopUntil([] { return mic_->Played(); }, 20000)) {
        ADD_FAILURE() << text << ": nobody recorded\n" << Console();
        return scores;
      }
      scores.push_back(Wait(b,
                            "(function(l) { var s = l.querySelector('.score').textContent;"
                            " return s !== '' ? s : null; })(" +
                                line + ")",
                            60000));
      EXPECT_NE(scores.back(), "<none>") << text << ": no score\n" << Console();
    }
    return scores;
  }

  void Screen(const engine::RefPtr<engine::Browser>& b, const std::string& step) {
    EXPECT_TRUE(Shot(b, shot_prefix_ + step)) << step;
  }

  // 16 kHz mono samples of `text` read by espeak-ng at `words_per_minute`, after a breath
  // of quiet (a quarter of a second); empty when it cannot speak.
  static std::vector<int16_t> Speech(const std::string& text, int words_per_minute = 130) {
    const std::string raw = mic_dir_->Join("said.wav"), wav = mic_dir_->Join("said16.wav");
    std::vector<int16_t> samples, spoken;
    std::string error;
    if (!zavtest::MakeSpeech(raw, text, {"espeak-ng", "en-us", words_per_minute}) ||
        !zavtest::ConvertWav(raw, wav, zavtest::FifoMicrophone::kRate, 1) ||
        !ReadSpeechSamples(wav, &spoken, &error))
      return {};
    samples.assign(zavtest::FifoMicrophone::kRate / 4, 0);
    samples.insert(samples.end(), spoken.begin(), spoken.end());
    return samples;
  }

  // The rows of `sql` over the user's database, "|" between columns and ";" after each row.
  static std::string Rows(const std::string& sql) {
    zavtest::RawSqlite db(UserDb());
    // The program may be writing the database meanwhile: wait for its lock, not fail.
    sqlite3_busy_timeout(db.get(), 10000);
    sqlite3_stmt* statement = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
      return "<bad query: " + std::string(sqlite3_errmsg(db.get())) + ">";
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const unsigned char* t = sqlite3_column_text(statement, i);
        out += (i ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "");
      }
      out += ";";
    }
    sqlite3_finalize(statement);
    return out;
  }

  static zavtest::TempDir* mic_dir_;
  static zavtest::FifoMicrophone* mic_;
  int step_ = 0;
  Display* pointer_ = nullptr;

 private:
  const std::string shot_prefix_;
  const std::string helpers_;
};
inline zavtest::TempDir* PointerRoadTest::mic_dir_ = nullptr;
inline zavtest::FifoMicrophone* PointerRoadTest::mic_ = nullptr;

// The shell navigation's link labelled `label`.
inline std::string NavLink(const std::string& label) {
  return "[].filter.call(document.querySelectorAll('#nav a'), function(a) {"
         " return a.textContent.trim() === '" +
         label + "'; })[0]";
}

// True when `scores` holds `n` texts, each a number.
inline bool AllNumbers(const std::vector<std::string>& scores, size_t n) {
  if (scores.size() != n) return false;
  for (const auto& s : scores)
    if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos) return false;
  return true;
}

}  // namespace zavenko
