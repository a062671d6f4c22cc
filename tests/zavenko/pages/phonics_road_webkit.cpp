// The phonics road through the real shell: WebKitGTK under a display with the program's
// renderer, every request handler and the query dispatcher in this process, against the fake
// service on 127.0.0.1 seeded with the demo data set (build/demo). The teacher signs in as
// demo/demo, opens the demo phonics book, downloads each unit of its first lesson and opens
// its training in the popup: the cards show and play a sound, a game item is answered, a
// sentence is put in order, and the video plays and seeks; none shows its empty state.
// Screenshots stay in build/page-shots/phonics_road_<step>.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fifo_microphone.h"
#include "tests/zavenko/pages/demo_road_fixture.h"

namespace zavenko {
namespace {

class PhonicsRoadWebkit : public DemoRoadTest {
 protected:
  PhonicsRoadWebkit() : DemoRoadTest("phonics_road_") {}
  void SetUp() override {
    // The sounds the cards play need a device: without one the web process takes tens of
    // seconds to let go of a page that played one. The test's own device plays them in real
    // time, as a sound card does.
    mic_ = std::make_unique<zavtest::FifoMicrophone>(dir_->path(), 0);
    DemoRoadTest::SetUp();
  }
  void TearDown() override {
    DemoRoadTest::TearDown();
    mic_.reset();
  }

  std::unique_ptr<zavtest::FifoMicrophone> mic_;
};

TEST_F(PhonicsRoadWebkit, EachPhonicsUnitOfTheDemoOpensItsTrainingWithContent) {
  ASSERT_FALSE(SignIn().empty());
  ASSERT_TRUE(runner_.SetUserCurBookPhonics(6101));
  // Each unit in a window of its own: a page that played a sound can hold the next load in
  // the same web view back for tens of seconds in this headless set-up.
  std::vector<std::string> shown;
  for (int only = 0; only < 4; ++only) {
    const std::vector<std::string> one = Run("lesson" + std::to_string(only), "main.html",
                                             "var only = " + std::to_string(only) + ";" + R"(
function units() { return frameDoc(content(), 'units'); }
function inner() { return frameDoc(popup(), 'frame'); }
function q(d, sel) { return d && d.querySelector(sel); }
var got = [], at = 'start';
// Where the road stopped, when a step never comes.
setTimeout(function() {
  var u = units() && unitOf(0);
  done(['stuck ' + at].concat(got, [u ? u.className : 'no unit', u ? q(u, '.error-text').textContent : '',
                                    String(doc().getElementById('overlay').hidden),
                                    popup() ? popup().location.href : 'no popup',
                                    popup() ? String(loaded(popup())) : '']));
}, 24000);
var steps = [
  ['pop_phonics_card.tpl', function(next) {
    when(function() { return loaded(inner()) && inner().querySelectorAll('.phonics-card').length === 3 &&
                             q(inner(), 'img.phonics-pic').complete; }, function() {
      var card = q(inner(), '.phonics-card'), listen = q(card, '.listen');
      got.push(q(inner(), '#title').textContent, q(card, '.name').textContent,
               String(q(card, 'img').naturalWidth > 0));
      listen.click();
      when(function() { return listen.textContent === '听发音'; }, function() {
        got.push(q(card, '.error-text').textContent || 'played');
        next();
      });
    });
  }],
  ['pop_phonics_game.tpl', function(next) {
    when(function() { return loaded(inner()) && inner().querySelectorAll('.phonics-game .choice').length; },
         function() {
      var item = q(inner(), '.phonics-game');
      var ant = [].filter.call(item.querySelectorAll('.choice'), function(c) { return c.textContent === 'ant'; })[0];
      ant.click();
      got.push(q(item, '.verdict-text').textContent);
      next();
    });
  }],
  ['pop_phonics_sentence.tpl', function(next) {
    when(function() { return loaded(inner()) && inner().querySelectorAll('.phonics-sentence .word-button').length; },
         function() {
      var item = q(inner(), '.phonics-sentence');
      ['This', 'is', 'the', 'ant.'].forEach(function(w) {
        [].filter.call(item.querySelectorAll('.word-button'),
                       function(b) { return b.textContent === w && !b.disabled; })[0].click();
      });
      q(item, '.check').click();
      got.push(q(item, '.phonics-answer').textContent, q(item, '.verdict-text').textContent);
      next();
    });
  }],
  ['pop_phonics_video.tpl', function(next) {
    when(function() { var v = q(popup(), '#video'); return v && v.readyState >= 1; }, function() {
      var v = q(popup(), '#video');
      got.push(q(popup(), 'h1').textContent, String(Math.round(v.duration)),
               String(popup().fullscreenEnabled));
      v.muted = true;
      v.addEventListener('seeked', function() {
        got.push(String(Math.round(v.currentTime)));
        v.play().then(function() {
          when(function() { return v.currentTime > 3.2; }, function() {
            v.pause();
            got.push('played');
            next();
          });
        }, function(e) { got.push('refused ' + e); next(); });
      }, {once: true});
      v.currentTime = 3;
    });
  }]
];
function unitOf(k) { return units().querySelectorAll('.unit')[k]; }
function step(k) {
  if (k === steps.length || k > only) return done(got);
  at = 'unit ' + k;
  var unit = unitOf(k), go = q(unit, '.go');
  go.click();  // 下载
  when(function() { return unitOf(k).classList.contains('already_zipfile') && !q(unitOf(k), '.go').disabled; },
       function() {
    at = 'open ' + k;
    q(unitOf(k), '.go').click();  // 练习
    when(function() {
      return !doc().getElementById('overlay').hidden && page(popup()) === steps[k][0] && loaded(popup());
    }, function() {
      got.push(page(popup()) + (q(inner() || popup(), '#empty:not([hidden])') ? ' empty' : ''));
      steps[k][1](function() {
        win().zavShell.close();
        when(function() { return doc().getElementById('overlay').hidden; }, function() { step(k + 1); });
      });
    });
  });
}
when(onShell, function() {
  win().zavShell.show('main_phonics.tpl');
  when(function() {
    return page(content()) === 'main_phonics.tpl' && loaded(units()) &&
           units().querySelectorAll('.unit').length === 4;
  }, function() {
    if (only === 0)
      got.push([].map.call(units().querySelectorAll('.unit .name'), function(n) { return n.textContent; }).join(','));
    step(only);
  });
});
)");
    shown.insert(shown.end(), one.begin(), one.end());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Sounds: Letter A,Blending: Letter A,Sentences: Letter A,Chant: Letter A",
                       "pop_phonics_card.tpl", "Sounds: Letter A", "ant", "true", "played",
                       "pop_phonics_game.tpl", "答对了",
                       "pop_phonics_sentence.tpl", "This is the ant.", "答对了",
                       "pop_phonics_video.tpl", "Chant: Letter A", "6", "true", "3", "played"}));
  // The units are on disk as the download left them: sounds as WAV beside their pictures.
  for (const char* file : {"unit_zip_dl/14/610111/0.wav", "unit_zip_dl/14/610111/0.png",
                           "unit_zip_dl/15/610112/2.wav", "unit_zip_dl/16/610113/s0.wav",
                           "unit_zip_dl/17/610114/chant.mp4"})
    EXPECT_TRUE(std::filesystem::exists(dir_->Join(file))) << file;
}

}  // namespace
}  // namespace zavenko
