// The phonics unit pages for real: WebKitGTK under a display with the program's renderer,
// the real templates rendered by their controllers over fixture units (pictures, WAV sounds
// and an MP4 made here), each worked through its DOM as a learner would: cards play their
// sound, a game choice is marked right or wrong, sentence words are put in order, the video
// plays and seeks. The plain and "pop_" twins of each family are rows of one table; the
// screenshots stay in build/page-shots/phonics_<row>.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "platform/process_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "tests/zavenko/pages/page_window_fixture.h"
#include "zavenko/bridge/zav_resource_manager.h"

namespace zavenko {
namespace {

using engine::Browser;
using engine::ProcessMessage;
using engine::RefPtr;

// Catches the page's answer for a test. The script ends by sending Test.Done, and the message is
// kept in done with its arguments. The client also owns the resource manager that serves the page.
class PhonicsClient : public engine::ClientHandler {
 public:
  explicit PhonicsClient(const std::string& app_dir) : manager_(new engine::ResourceManager()) {
    SetupResourceManager(manager_, app_dir);
  }
  // Returns true for every message, whatever its name, but keeps only Test.Done. A second
  // Test.Done would replace the first, so done holds the latest answer, and it stays null until
  // one arrives.
  bool OnProcessMessageReceived(RefPtr<Browser>, RefPtr<ProcessMessage> m) override {
    if (m->GetName() == "Test.Done") done = m;
    return true;
  }
  RefPtr<engine::ResourceManager> GetResourceManager() override { return manager_; }
  RefPtr<ProcessMessage> done;

 private:
  RefPtr<engine::ResourceManager> manager_;
};

// Long enough to overflow a title or a card. The card test counts on its exact length: "it's " is
// 5 characters, and with these 300 makes the 305 it expects.
const std::string kLong(300, 'w');

// Makes `out` (a picture or a video) from a generated source with ffmpeg; false without it.
bool Ffmpeg(const std::string& source, const std::vector<std::string>& options,
            const std::string& out) {
  const std::string ffmpeg = platform::FindProgramOnPath("ffmpeg");
  if (ffmpeg.empty()) return false;
  // ffmpeg applies options to the next file named on the command line, so the order matters: the
  // lavfi format and the source first, then the caller's options, then the output path last.
  // -nostdin keeps it from reading the terminal, and -y lets it replace an existing file without
  // asking.
  std::vector<std::string> argv = {ffmpeg, "-nostdin", "-loglevel", "error", "-y",
                                   "-f",   "lavfi",    "-i",        source};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(out);
  const platform::ProcessResult r = platform::RunProcess(argv, "", 60000);
  // Success needs both a normal exit and code 0. A process that ended in another way counts as a
  // failure, even if it left part of a file behind.
  return r.outcome == platform::ProcessResult::Outcome::kExited && r.exit_code == 0;
}

// Set once by WriteUnits and read by the playing test, which skips itself when this is false. The
// other tests do not look at it.
bool g_has_video = false;

// Lays out the units as unit_zip_dl/<unitType>/<unitId>/, the two numbers that the page queries
// carry. The tests expect exact texts and counts from these lists, so a change here must be
// matched there.
void WriteUnits(zavtest::TempDir& dir) {
  // WriteFile takes paths relative to the temp folder, while MakeWav and ffmpeg write on their own
  // and need the full path.
  const std::string units = dir.Join("unit_zip_dl/");
  // Three kinds of card. The first is ordinary. The second has markup as its word and paths that
  // climb out of the unit, such as ../../7.db.png, which leads from 14/1 up to unit_zip_dl. The
  // third has an apostrophe, a very long word and files that are not there. The list names cat.mp3
  // while the file made below is cat.wav, so the first card sounds only if the one name leads to
  // the other.
  dir.WriteFile("unit_zip_dl/14/1/list.xml",
                "<xml><unitName>Sounds &lt;b&gt;A&lt;/b&gt; " + kLong +
                    "</unitName><items>"
                    "<item><sid>1</sid><content>cat</content><image>pic/cat.png</image>"
                    "<playUrl>cat.mp3</playUrl></item>"
                    "<item><sid>2</sid><content>&lt;/script&gt;&lt;b&gt;x&lt;/b&gt;</content>"
                    "<image>../../7.db.png</image><playUrl>../../x.mp3</playUrl></item>"
                    "<item><sid>3</sid><content>it's " +
                    kLong +
                    "</content><image>nope.png</image><playUrl>nope.mp3</playUrl></item>"
                    "</items></xml>");
  // The choices and their sounds are space-separated lists in the same order. The second item has
  // both empty, one as an open and close pair and one self-closed, and must show its notice in
  // place of buttons.
  dir.WriteFile("unit_zip_dl/15/1/list.xml",
                "<xml><unitName>Blending</unitName><items>"
                "<item><sid>1</sid><content>cat</content><image>pic/cat.png</image>"
                "<playUrl>cat.mp3</playUrl><choices>cat hat bat</choices>"
                "<choiceWavs>cat.mp3 hat.mp3 bat.mp3</choiceWavs></item>"
                "<item><sid>2</sid><content>hat</content><choices></choices><choiceWavs/></item>"
                "</items></xml>");
  // Words are split at spaces, so the full stop stays with its word and the test clicks "cat.".
  // The second sentence gives two words, "<b>Hi</b>" and "there", and the first must appear as
  // text and not as bold.
  dir.WriteFile("unit_zip_dl/16/1/list.xml",
                "<xml><unitName>Sentences</unitName><items>"
                "<item><sid>1</sid><content>I see a cat.</content><playUrl>cat.mp3</playUrl>"
                "<choices>I see a cat.</choices></item>"
                "<item><sid>2</sid><content>&lt;b&gt;Hi&lt;/b&gt; there</content>"
                "<choices>&lt;b&gt;Hi&lt;/b&gt; there</choices></item></items></xml>");
  // The space in the file name is deliberate: the page's address for the video must carry it as
  // %20.
  dir.WriteFile("unit_zip_dl/17/1/list.xml",
                "<xml><unitName>Chant &lt;i&gt;A&lt;/i&gt;</unitName>"
                "<playUrl>video/a b.mp4</playUrl></xml>");
  // From 17/2 this path leads out of the unit to unit_zip_dl/7.db. The page must keep the title
  // "Broken" and offer no video.
  dir.WriteFile("unit_zip_dl/17/2/list.xml",
                "<xml><unitName>Broken</unitName><playUrl>../../7.db</playUrl></xml>");
  for (const char* unit : {"14/1", "15/1", "16/1"}) {
    for (const char* word : {"cat", "hat", "bat"})
      zavtest::MakeWav(units + unit + "/" + word + ".wav", 16000, 4000);
    // Writing an empty file makes the pic folder first, since ffmpeg does not create missing
    // folders for its output. The video folder below is made the same way.
    dir.WriteFile(std::string("unit_zip_dl/") + unit + "/pic/.keep", "");
    // The color source has no end of its own, so -frames:v 1 stops it after one picture. The width
    // of 160 is what the card test reads back as naturalWidth.
    Ffmpeg("color=c=orange:s=160x120", {"-frames:v", "1"}, units + unit + "/pic/cat.png");
  }
  dir.WriteFile("unit_zip_dl/17/1/video/.keep", "");
  // Four seconds leave room to seek to 2 and play on from there, and the playing test checks the
  // rounded length of 4.
  g_has_video =
      Ffmpeg("testsrc=size=320x240:rate=10:duration=4",
             {"-c:v", "mpeg4", "-q:v", "8", "-pix_fmt", "yuv420p"}, units + "17/1/video/a b.mp4");
}

class PhonicsWebkit : public zavtest::PageWindowFixture<PhonicsClient> {
 protected:
  // The units are made once for the whole suite and shared by its tests, so a test must not change
  // them.
  static void SetUpTestSuite() { StartSuite(WriteUnits); }
  void SetUp() override { ResetFolder(7); }

  // Opens a page in the harness with the test's script and gives back the strings the script sent
  // with Test.Done, in their order. The shot name gets "phonics_" in front, so "phonics_card"
  // becomes phonics_phonics_card.
  std::vector<std::string> Run(const std::string& shot, const std::string& page,
                               const std::string& script) {
    // A new client for each page starts with done empty, so the answer of an earlier page cannot
    // be taken for this one's.
    RefPtr<PhonicsClient> client(new PhonicsClient(dir_->path()));
    return OpenHarness("phonics_" + shot, zavtest::HarnessPage(page, script), client, 1024, 700,
                       true);
  }
};

// What every check may use: the framed page's own frame, and whether a page has run its
// script.
const char kCommon[] = R"(
function inner() { var f = doc().getElementById('frame'); return f && f.contentDocument; }
function ready(d) { return d && d.readyState === 'complete' && d.body && d.body.children.length; }
function text(d, sel) { var n = d.querySelector(sel); return n ? n.textContent : '<none>'; }
)";

TEST_F(PhonicsWebkit, OuterPagesFrameTheirUnit) {
  const struct {
    const char* page;
    const char* frame;
    const char* title;
  } rows[] = {
      {"phonics_card.tpl", "phonics_card_ifm.tpl", "自然拼读 · 单词卡片"},
      {"pop_phonics_card.tpl", "pop_phonics_card_ifm.tpl", "自然拼读 · 单词卡片"},
      {"phonics_game.tpl", "phonics_game_ifm.tpl", "自然拼读 · 听音选词"},
      {"pop_phonics_game.tpl", "pop_phonics_game_ifm.tpl", "自然拼读 · 听音选词"},
      {"phonics_sentence.tpl", "phonics_sentence_ifm.tpl", "自然拼读 · 连词成句"},
      {"pop_phonics_sentence.tpl", "pop_phonics_sentence_ifm.tpl", "自然拼读 · 连词成句"},
  };
  // These two arrays run parallel to rows and are read with the same k, so a new row needs an
  // entry in each. The counts follow WriteUnits: three items in unit 14, two in 15 and in 16.
  const char* const types[] = {"14", "14", "15", "15", "16", "16"};
  const char* const items[] = {"3", "3", "2", "2", "2", "2"};
  for (size_t k = 0; k < std::size(rows); ++k) {
    const std::string page = rows[k].page;
    // Cuts the four characters of ".tpl" to name the screenshot.
    const std::string shot = page.substr(0, page.size() - 4);
    // The query carries more than the frame needs, including an escaped closing script tag. The
    // wait covers both documents and the first item, because the frame loads after the outer page.
    const std::vector<std::string> got = Run(shot,
                                             page + "?caller=lesson&unitId=1&unitType=" + types[k] +
                                                 "&bookId=0&lessonId=0&evil=%3C/script%3E",
                                             std::string(kCommon) + R"(
when(function() { return ready(doc()) && ready(inner()) && inner().querySelector('#items > *'); },
     function() {
  var src = doc().getElementById('frame').getAttribute('src');
  app.sendMessage('Test.Done', [text(doc(), 'h1'), src.split('?')[0], src.split('?')[1],
                                String(inner().querySelectorAll('#items > .card').length),
                                String(inner().getElementById('empty').hidden)]);
});
)");
    // The frame's query must be exactly unitId and unitType, so caller, bookId, lessonId and evil
    // must not be passed on. The last "true" says that the frame's empty notice is hidden.
    EXPECT_EQ(got, (std::vector<std::string>{rows[k].title, rows[k].frame,
                                             std::string("unitId=1&unitType=") + types[k], items[k],
                                             "true"}))
        << page;
  }
}

TEST_F(PhonicsWebkit, CardsShowTheirWordsAndPlayTheirSounds) {
  for (const char* page : {"phonics_card_ifm.tpl", "pop_phonics_card_ifm.tpl"}) {
    const std::string name = page;
    // The button's label is read straight after the click, so the page must change it within the
    // click handler. The script then waits for the label to come back, which marks the end of the
    // sound, before it tries the second card.
    const std::vector<std::string> got = Run(
        name.substr(0, name.size() - 4), name + "?unitId=1&unitType=14", std::string(kCommon) + R"(
when(function() { return ready(doc()) && doc().querySelectorAll('.phonics-card').length === 3 &&
                         doc().querySelector('img.phonics-pic').complete; }, function() {
  var cards = doc().querySelectorAll('.phonics-card'), got = [];
  var title = doc().getElementById('title');
  got.push(title.textContent.slice(0, 15), String(title.title === title.textContent),
           String(title.scrollWidth > title.clientWidth));
  got.push(cards[0].querySelector('.name').textContent,
           String(cards[0].querySelector('img').naturalWidth),
           cards[1].querySelector('.name').textContent,
           String(doc().querySelectorAll('.phonics-card b, .phonics-card script').length),
           cards[1].querySelector('.phonics-pic').tagName,
           String(cards[2].querySelector('.name').title.length));
  var listen = cards[0].querySelector('.listen');
  listen.click();
  got.push(listen.textContent);
  when(function() { return listen.textContent === '听发音'; }, function() {
    got.push(cards[0].querySelector('.error-text').textContent || 'played');
    var broken = cards[1].querySelector('.listen');
    broken.click();
    when(function() { return cards[1].querySelector('.error-text').textContent; }, function() {
      got.push(cards[1].querySelector('.error-text').textContent);
      app.sendMessage('Test.Done', got);
    });
  });
});
)");
    // The title is cut to 15 characters, exactly "Sounds <b>A</b>", and the two "true" after it
    // say that its tooltip holds the full text and that it overflows. "0" means no b or script
    // element came out of the data. "SPAN" shows that the second card has a placeholder where its
    // picture would be.
    EXPECT_EQ(got, (std::vector<std::string>{"Sounds <b>A</b>", "true", "true", "cat", "160",
                                             "</script><b>x</b>", "0", "SPAN", "305", "播放中",
                                             "played", "没有可播放的声音"}))
        << page;
  }
}

TEST_F(PhonicsWebkit, GameMarksTheChosenWordAgainstTheItem) {
  for (const char* page : {"phonics_game_ifm.tpl", "pop_phonics_game_ifm.tpl"}) {
    const std::string name = page;
    // The words are sorted before they are compared, so the page may show its choices in any
    // order. The wrong word is clicked before the right one, to see that the second click clears
    // the first mark.
    const std::vector<std::string> got = Run(
        name.substr(0, name.size() - 4), name + "?unitId=1&unitType=15", std::string(kCommon) + R"(
when(function() { return ready(doc()) && doc().querySelectorAll('.phonics-game').length === 2; },
     function() {
  var item = doc().querySelectorAll('.phonics-game')[0], got = [];
  var choices = [].slice.call(item.querySelectorAll('.choice'));
  var words = choices.map(function(c) { return c.textContent; });
  got.push(words.slice().sort().join(','));
  var wrong = choices.filter(function(c) { return c.textContent !== 'cat'; })[0];
  var right = choices.filter(function(c) { return c.textContent === 'cat'; })[0];
  wrong.click();
  got.push(String(wrong.classList.contains('wrong')), text(item, '.verdict-text'));
  right.click();
  got.push(String(right.classList.contains('right')), String(wrong.classList.contains('wrong')),
           text(item, '.verdict-text'), right.textContent);
  when(function() { return !doc().querySelector('.playing'); }, function() {
    got.push(item.querySelector('.error-text').textContent || 'played',
             text(doc().querySelectorAll('.phonics-game')[1], '.empty'));
    app.sendMessage('Test.Done', got);
  });
});
)");
    // After the click on "cat", the "false" says that the earlier choice has lost its wrong mark.
    // "cat" is read again to show that marking leaves the button's text alone.
    EXPECT_EQ(got, (std::vector<std::string>{"bat,cat,hat", "true", "再想想", "true", "false",
                                             "答对了", "cat", "played", "本题暂无选项"}))
        << page;
  }
}

TEST_F(PhonicsWebkit, SentenceWordsArePutInOrderAndChecked) {
  for (const char* page : {"phonics_sentence_ifm.tpl", "pop_phonics_sentence_ifm.tpl"}) {
    const std::string name = page;
    // word() finds only enabled buttons. Each undo must therefore free its word again, or the
    // second round would find no button for "I" or "see" and the script would stop with an error.
    const std::vector<std::string> got = Run(
        name.substr(0, name.size() - 4), name + "?unitId=1&unitType=16", std::string(kCommon) + R"(
when(function() { return ready(doc()) && doc().querySelectorAll('.phonics-sentence').length === 2; },
     function() {
  var items = doc().querySelectorAll('.phonics-sentence'), item = items[0], got = [];
  function word(w) {
    return [].filter.call(item.querySelectorAll('.word-button'),
                          function(b) { return b.textContent === w && !b.disabled; })[0];
  }
  // A wrong order first, then undo back to nothing and the right one.
  ['see', 'I'].forEach(function(w) { word(w).click(); });
  item.querySelector('.check').click();
  got.push(text(item, '.phonics-answer'), text(item, '.verdict-text'));
  item.querySelector('.undo').click();
  item.querySelector('.undo').click();
  ['I', 'see', 'a', 'cat.'].forEach(function(w) { word(w).click(); });
  item.querySelector('.check').click();
  got.push(text(item, '.phonics-answer'), text(item, '.verdict-text'),
           String(item.querySelectorAll('.word-button:disabled').length));
  got.push(String(items[1].querySelectorAll('.word-button b').length),
           [].map.call(items[1].querySelectorAll('.word-button'),
                       function(b) { return b.textContent; }).sort().join(','));
  app.sendMessage('Test.Done', got);
});
)");
    // "see I" is judged although two words are still unused. "4" counts the used words, whose
    // buttons are disabled, and "0" the bold elements made from the markup.
    EXPECT_EQ(got, (std::vector<std::string>{"see I", "顺序不对，再试试", "I see a cat.", "答对了",
                                             "4", "0", "<b>Hi</b>,there"}))
        << page;
  }
}

// One page of each family, with both plain and pop_ twins among them. All ask for type 14, unit
// 99, which WriteUnits does not make.
TEST_F(PhonicsWebkit, FramesWithoutTheirUnitSayIt) {
  for (const char* page :
       {"phonics_card_ifm.tpl", "pop_phonics_game_ifm.tpl", "phonics_sentence_ifm.tpl"}) {
    const std::string name = page;
    // The "_empty" ending keeps these screenshots from replacing those of the tests above.
    const std::vector<std::string> got =
        Run(name.substr(0, name.size() - 4) + "_empty", name + "?unitId=99&unitType=14",
            std::string(kCommon) + R"(
when(function() { return ready(doc()); }, function() {
  app.sendMessage('Test.Done', [String(doc().getElementById('empty').hidden),
                                text(doc(), '#empty'), String(doc().querySelectorAll('.card').length)]);
});
)");
    EXPECT_EQ(got, (std::vector<std::string>{"false", "暂无内容，请先下载本单元", "0"})) << page;
  }
}

TEST_F(PhonicsWebkit, VideoPlaysAndSeeksThroughTheProgramScheme) {
  if (!g_has_video) GTEST_SKIP() << "no ffmpeg to make the video";
  for (const char* page : {"phonics_video.tpl", "pop_phonics_video.tpl"}) {
    const std::string name = page;
    // readyState 1 means the metadata is loaded, so the duration is known and seeking is possible.
    // The seeked listener is added before currentTime is set, so the event cannot be missed. If
    // play() is refused, the reason is sent as the answer and shows up in the failed comparison.
    const std::vector<std::string> got =
        Run(name.substr(0, name.size() - 4), name + "?caller=lesson&unitId=1&unitType=17",
            std::string(kCommon) + R"(
// What the player says when it never gets ready, so that a failure shows why.
setTimeout(function() {
  var v = doc() && doc().getElementById('video');
  var state = ['stopped', v ? String(v.readyState) : 'no video', v ? String(v.networkState) : '',
               v && v.error ? String(v.error.code) + ' ' + v.error.message : ''];
  app.sendMessage('Test.Done', state.concat([text(doc(), '#video-error')]));
}, 20000);
when(function() { return ready(doc()) && doc().getElementById('video') &&
                         doc().getElementById('video').readyState >= 1; }, function() {
  var v = doc().getElementById('video'), got = [];
  got.push(v.dataset.src, String(v.src.indexOf('blob:') === 0), String(v.controls), String(Math.round(v.duration)),
           text(doc(), 'h1'), String(doc().querySelectorAll('h1 i').length));
  v.muted = true;
  v.addEventListener('seeked', function() {
    got.push(String(v.currentTime >= 1.9 && v.currentTime <= 2.1));
    var played = v.play();
    (played || Promise.resolve()).then(function() {
      when(function() { return v.currentTime > 2.1; }, function() {
        got.push('playing', v.error ? 'error' : 'no error');
        v.pause();
        app.sendMessage('Test.Done', got);
      });
    }, function(e) { got.push('refused ' + e); app.sendMessage('Test.Done', got); });
  }, {once: true});
  v.currentTime = 2;
});
)");
    // data-src keeps the program's own address while src is a blob: URL. The seek must land
    // between 1.9 and 2.1, and "playing" needs a time above 2.1, so it cannot come from the seek
    // alone.
    EXPECT_EQ(got, (std::vector<std::string>{"vidavo://webapps/unit_zip_dl/17/1/video/a%20b.mp4",
                                             "true", "true", "4", "Chant <i>A</i>", "0", "true",
                                             "playing", "no error"}))
        << page;
  }
}

TEST_F(PhonicsWebkit, VideoPageSaysWhenItsVideoIsMissing) {
  // Unit 2 has a list whose path leads outside, so its own title is shown. Unit 3 has no list at
  // all, so the page falls back to its general title.
  const struct {
    const char* query;
    const char* shot;
    const char* title;
  } rows[] = {
      {"unitId=2&unitType=17", "phonics_video_unsafe", "Broken"},
      {"unitId=3&unitType=17", "pop_phonics_video_none", "自然拼读 · 视频"},
  };
  for (const auto& row : rows) {
    // rfind with position 0 can match only at the start, so this asks whether the shot name begins
    // with "pop_". The name of the row thus also chooses which twin is opened.
    const std::string page =
        std::string(row.shot).rfind("pop_", 0) == 0 ? "pop_phonics_video.tpl" : "phonics_video.tpl";
    const std::vector<std::string> got =
        Run(row.shot, page + "?" + row.query, std::string(kCommon) + R"(
when(function() { return ready(doc()); }, function() {
  app.sendMessage('Test.Done', [text(doc(), 'h1'), text(doc(), '#no-video'),
                                String(doc().querySelectorAll('video').length)]);
});
)");
    // "0" means that the page leaves out the video element altogether and does not show an empty
    // player beside the notice.
    EXPECT_EQ(got, (std::vector<std::string>{row.title, "视频文件不存在，请先下载本单元", "0"}))
        << row.query;
  }
}

}  // namespace
}  // namespace zavenko
