// The dubbing road end to end on the real shell (the program's pages, its web-process
// extension, request handlers, recorder, local scoring engine and video mix, in this process)
// against the fake service on 127.0.0.1 seeded with the demo data, with a microphone of the
// test's own: an ALSA device fed from a FIFO into which espeak-ng says each line on its cue.
// Signed in as demo/demo, the teacher opens 卡通配音 from the navigation: the catalogue shows
// its clips in their difficulty groups with their covers. The clip whose package brings only
// the WAV of its background (9902) comes down and opens in the popup, which makes its
// background MP3 once; the take is recorded while the clip plays, each line shows its score,
// the take is mixed with the background into a video that plays in place and is published
// under a name, and the service holds it. Closing asks first (the score is not submitted);
// the clip opens again and encodes nothing; 我的分享, after 刷新 brings the shared dubbings
// down, lists the dubbing under its name, and 播放 plays it back. The real pointer presses each
// control where the page shows it; every step waits on the pages' own state, read by script;
// its screen is kept as page-shots/e2e_dubbing_<step>.png.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/browser/pointer_road_fixture.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

using engine::RefPtr;

constexpr char kUnit[] = "content().querySelector('.unit[data-unit-id=\"9902\"]')";
constexpr char kPublicName[] = "汤姆和艾米的问候";
constexpr char kFolder[] = "unit_zip_dl/131/9902/";

// A file's identity and modification time: a file written again, or made anew under its name,
// changes one or the other.
std::string Stamp(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "<none>";
  return std::to_string(st.st_ino) + "/" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

// The navigation's link to `page`.
std::string NavLink(const std::string& page) {
  return "document.querySelector('#nav a[data-url=\"" + page + "\"]')";
}

class DubbingEndToEnd : public PointerRoadTest {
 protected:
  DubbingEndToEnd() : PointerRoadTest("e2e_dubbing_") {}

  // The take over the clip: each of `lines` ("text@start seconds", as the page shows them)
  // said from its cue on, or right after the line before when that one runs past the cue.
  static std::vector<int16_t> TakeOnCues(const std::vector<std::string>& lines) {
    std::vector<int16_t> take;
    for (const std::string& line : lines) {
      const size_t at = line.rfind('@');
      // Brisk, as a pupil dubbing a short clip speaks: the clip leaves no time to spare.
      const std::vector<int16_t> said = Speech(line.substr(0, at), 170);
      if (said.empty()) return {};
      // The speech begins after its breath of quiet (a quarter of a second).
      const long cue =
          static_cast<long>(std::stod(line.substr(at + 1)) * zavtest::FifoMicrophone::kRate) -
          zavtest::FifoMicrophone::kRate / 4;
      if (cue > static_cast<long>(take.size())) take.resize(static_cast<size_t>(cue), 0);
      take.insert(take.end(), said.begin(), said.end());
    }
    return take;
  }
};

TEST_F(DubbingEndToEnd, AClipIsDubbedOverItsVideoScoredMixedPublishedListedAndPlayedBack) {
  RefPtr<engine::Browser> b = SignIn();
  ASSERT_TRUE(b);
  // The start page stands and the shell has brought the catalogue and the shared dubbings
  // down, so that no later reload of the frame swallows a step.
  ASSERT_EQ(Wait(b,
                 "['menu', 'films', 'results'].every(function(k) {"
                 "   return document.documentElement.dataset[k] === '1'; }) &&"
                 " page(content()) === 'main_afterlogin.tpl' && loaded(content()) ? 'up' : null",
                 60000),
            "up")
      << Routes();

  // --- 卡通配音: each group's clips with the cover the service serves, or its empty state.
  PressUntil(b, NavLink("dub_list.tpl"), "page(content()) === 'dub_list.tpl'");
  EXPECT_EQ(
      Wait(b,
           "(function(c) { if (page(c) !== 'dub_list.tpl' || !loaded(c)) return null;"
           " var out = [], pictures = true;"
           " c.querySelectorAll('.dub-group').forEach(function(g) {"
           "  var ids = [];"
           "  g.querySelectorAll('.unit').forEach(function(u) {"
           "   var img = u.querySelector('img.unit-pic');"
           "   if (!img || !img.complete) pictures = false;"
           "   ids.push(u.dataset.unitId + ':' + u.querySelector('.go').textContent + ':' +"
           "            (img && img.naturalWidth > 0 ? 'pic' : 'nopic')); });"
           "  out.push(ids.join(',') || (g.querySelector('.empty').hidden ? '?' : 'empty')); });"
           " return pictures ? c.querySelector('.dubbing-tabs .current').textContent + '|' +"
           "  out.join('|') : null; })(content())"),
      "配音列表|131001:下载:pic,9901:下载:pic|9902:下载:pic|empty|empty")
      << Console();
  Screen(b, "catalogue");

  // --- 下载 brings the clip down with its progress: its background only as the WAV.
  const std::string unit = kUnit;
  Press(b, unit + ".querySelector('.go')");
  ASSERT_EQ(Wait(b,
                 unit + ".classList.contains('already_zipfile') && " + unit +
                     ".querySelector('.progress').hidden ? " + unit +
                     ".querySelector('.go').textContent : null",
                 60000),
            "配音")
      << Wait(b, unit + ".querySelector('.error-text').textContent") << Routes();
  const std::string folder = dir_->Join(kFolder);
  EXPECT_TRUE(PathExists(folder + "data.json"));
  EXPECT_TRUE(PathExists(folder + "bg.wav"));
  ASSERT_FALSE(PathExists(folder + "bg.mp3")) << "the demo packs only the WAV";
  Screen(b, "downloaded");

  // --- 配音 opens the dubbing task, whose first render makes the background MP3.
  Press(b, unit + ".querySelector('.go')");
  const std::string opened =
      "page(popup()) === 'pop_dubbing.tpl' && loaded(popup()) && "
      "!popup().documentElement.dataset.seen"
      " && ready(frame()) && page(frame()) === 'pop_dubbing_ifm.tpl' &&"
      " frame().getElementById('video').readyState >= 1";
  ASSERT_EQ(Wait(b, "(" + opened +
                        ") ? frame().getElementById('title').textContent + '|' +"
                        " [].map.call(frame().querySelectorAll('.dub-line'), function(l) {"
                        "  return l.querySelector('.dub-role').textContent + ':' +"
                        "   l.querySelector('.dub-text').textContent; }).join('|') + '|' +"
                        " frame().getElementById('unit').dataset.recordTime + '|' +"
                        " Math.round(frame().getElementById('video').duration) : null"),
            "Hello, Friends|Tom:Hello, my name is Tom.|Amy:Nice to meet you.|4|4")
      << Console();
  const std::string mp3 = folder + "bg.mp3";
  const std::string made = Stamp(mp3);
  ASSERT_NE(made, "<none>") << "the first render made no background MP3";
  Screen(b, "opened");

  // --- 开始配音 plays the clip without its sound and records over it: the microphone says
  // each line from its cue on.
  const std::string cues =
      Wait(b,
           "[].map.call(frame().querySelectorAll('.dub-line'), function(l) {"
           " return l.querySelector('.dub-text').textContent + '@' +"
           "  parseFloat(l.querySelector('.word-actions .muted').textContent); }).join('|')");
  std::vector<std::string> lines;
  for (size_t at = 0; at <= cues.size();) {
    const size_t cut = std::min(cues.find('|', at), cues.size());
    lines.push_back(cues.substr(at, cut - at));
    at = cut + 1;
  }
  ASSERT_EQ(lines.size(), 2u) << cues;
  const std::vector<int16_t> take = TakeOnCues(lines);
  ASSERT_FALSE(take.empty()) << "espeak-ng could not speak";
  // Waiting in the microphone, the take starts with the recording.
  mic_->Play(take);
  // A second press while it records is not taken: the button is disabled.
  PressUntil(b, "frame().getElementById('record')", "frame().getElementById('record').disabled");
  // While it records, the clip plays silently and lights the line on its cue.
  const std::string cue = Wait(b,
                               "(function(v, c) { return !v.paused && v.muted && c !== '' ? c :"
                               " null; })(frame().getElementById('video'),"
                               " frame().getElementById('cue').textContent)");
  EXPECT_TRUE(cue == "Hello, my name is Tom." || cue == "Nice to meet you.") << cue;
  Screen(b, "recording");
  ASSERT_TRUE(engine::RunMessageLoopUntil([] { return mic_->Played(); }, 20000))
      << "nobody recorded\n"
      << Console();
  const std::string scored = Wait(
      b,
      "(function(d) { return d.getElementById('unit-score').textContent !== '' ||"
      "  d.getElementById('record-status').className === 'error-text' ?"
      "  d.getElementById('record-status').textContent + '|' +"
      "  [].map.call(d.querySelectorAll('.dub-line .score'), function(s) {"
      "   return s.textContent; }).join(',') + '|' + d.getElementById('unit-score').textContent"
      "  : null; })(frame())",
      60000);
  ASSERT_EQ(scored.substr(0, scored.find('|')), "配音完成") << scored << "\n" << Console();
  const std::string line_scores =
      scored.substr(scored.find('|') + 1, scored.rfind('|') - scored.find('|') - 1);
  const std::vector<std::string> each = {line_scores.substr(0, line_scores.find(',')),
                                         line_scores.substr(line_scores.find(',') + 1)};
  ASSERT_TRUE(AllNumbers(each, 2)) << scored;
  // Each line said as written scores well.
  for (const std::string& s : each) EXPECT_GE(std::stod(s), 40) << scored;
  ASSERT_TRUE(AllNumbers({scored.substr(scored.rfind('|') + 1)}, 1)) << scored;
  Screen(b, "scored");

  // --- 合成视频 mixes the take with the background into a video that plays in place.
  Press(b, "frame().getElementById('mix')");
  EXPECT_EQ(
      Wait(b,
           "(function(d, v) { return /合成完成|失败/.test(d.getElementById('status').textContent)"
           " && v.readyState >= 1 && !d.getElementById('mix').disabled ?"
           " d.getElementById('status').textContent + '|' + (v.src.indexOf('blob:') === 0) +"
           " '|' + Math.round(v.duration) : null; })(frame(), frame().getElementById('video'))",
           60000),
      "合成完成，可播放预览|true|4")
      << Console();
  Screen(b, "mixed");

  // --- 发布配音 publishes it under a name of the user's own, shared, and sends it.
  Press(b, "frame().getElementById('publish')");
  ASSERT_EQ(Wait(b,
                 "frame().getElementById('publish-dialog').hidden ? null :"
                 " frame().getElementById('public-name').value"),
            "Hello, Friends");
  Do(b, "var n = frame().getElementById('public-name'); n.value = '" + std::string(kPublicName) +
            "'; n.dispatchEvent(new Event('input', {bubbles: true}));");
  Screen(b, "publish_dialog");
  Press(b, "frame().getElementById('publish-ok')");
  EXPECT_EQ(
      Wait(b,
           "(function(d) { var u = d.getElementById('upload-status').textContent;"
           " return d.getElementById('publish-error').textContent ||"
           "  (u && u !== '正在上传…' ? d.getElementById('status').textContent + '|' + u + '|' +"
           "   d.getElementById('publish-dialog').hidden : null); })(frame())",
           30000),
      "配音已发布|已上传|true")
      << Console();
  Screen(b, "published");
  const std::string kept = Rows(
      "select publicName, publicType, isReady, isPublished, mp3File from zav_filmsharedtrack"
      " where userId = 1001 and unitId = 9902");
  ASSERT_EQ(kept.substr(0, kept.find("|1|1|") + 5), std::string(kPublicName) + "|0|1|1|") << kept;
  const std::string file = kept.substr(kept.rfind('|') + 1, kept.size() - kept.rfind('|') - 2);
  EXPECT_TRUE(PathExists(dir_->Join("film_wav_dl/" + file))) << file;
  // The service holds it: the demo user's dubbing of the clip, under its name and file.
  int held = 0;
  for (const auto& t : store_->SharedTracks())
    if (t.userId == kDemoUser && t.unitId == 9902 && t.publicName == kPublicName) {
      ++held;
      EXPECT_EQ(t.publicType, 0);
      EXPECT_EQ(t.mp3File, file);
      EXPECT_GT(t.fraction, 0);
    }
  EXPECT_EQ(held, 1) << Routes();

  // --- Closing asks first, for the score is not submitted; 关闭 closes.
  Press(b, "document.getElementById('popup-close')");
  EXPECT_EQ(Wait(b,
                 "frame().getElementById('leave-dialog').hidden ? null :"
                 " frame().getElementById('leave-text').textContent"),
            "还有未提交的成绩，关闭后将丢失。确定关闭吗？");
  Screen(b, "leave");
  Press(b, "frame().getElementById('leave-ok')");
  ASSERT_EQ(Wait(b, "document.getElementById('overlay').hidden ? 'closed' : null"), "closed");

  // --- Opened again, the clip renders without encoding anything, and offers the take.
  Do(b, "if (popup()) popup().documentElement.dataset.seen = '1';");
  Press(b, unit + ".querySelector('.go')");
  EXPECT_EQ(
      Wait(b, "(" + opened + ") && !frame().getElementById('mine').disabled ? 'again' : null"),
      "again")
      << Console();
  EXPECT_EQ(Stamp(mp3), made) << "the second render encoded the background again";
  Press(b, "document.getElementById('popup-close')");
  ASSERT_EQ(Wait(b, "document.getElementById('overlay').hidden ? 'closed' : null"), "closed");

  // --- 我的分享 after 刷新 (which brings the shared dubbings down again) lists the dubbing
  // under its name, still shared.
  Press(b, "content().querySelector('.dubbing-tabs a[data-tab=\"my_dubshare_list\"]')");
  ASSERT_EQ(
      Wait(b, "page(content()) === 'my_dubshare_list.tpl' && loaded(content()) ? 'mine' : null"),
      "mine");
  size_t lists_before = 0;
  for (const auto& r : service_->Requests())
    lists_before += r.route == "index.do?action=sharedTrackList";
  Do(b, "content().documentElement.dataset.beforeSync = '1';");
  Press(b, "content().getElementById('refresh')");
  const std::string row = "content().querySelector('.dubshare-row[data-unit-id=\"9902\"]')";
  EXPECT_EQ(
      Wait(b,
           "page(content()) === 'my_dubshare_list.tpl' && loaded(content()) &&"
           " !content().documentElement.dataset.beforeSync ?"
           " [].map.call(content().querySelectorAll('.dubshare-row'), function(r) {"
           "  return r.dataset.unitId + ':' + r.querySelector('.public-name').textContent + ':' +"
           "   r.querySelector('.share').textContent; }).join(',') + '|' +"
           " content().getElementById('record-count').textContent : null",
           30000),
      "9902:" + std::string(kPublicName) + ":取消分享|共 1 条")
      << Routes();
  size_t lists_after = 0;
  for (const auto& r : service_->Requests())
    lists_after += r.route == "index.do?action=sharedTrackList";
  EXPECT_GT(lists_after, lists_before) << "刷新 brought nothing down: " << Routes();
  Screen(b, "my_list");

  // --- 播放 plays it back from the program's folder.
  Press(b, row + ".querySelector('.play')");
  EXPECT_EQ(Wait(b,
                 "(function(p) { var v = p && p.getElementById('video');"
                 " return page(p) === 'pop_dubbing_watch.tpl' && v && v.readyState >= 1 ?"
                 " p.getElementById('title').textContent + '|' + (v.src.indexOf('blob:') === 0) +"
                 " '|' + (Math.abs(v.duration - 4) < 0.5) + '|' +"
                 " p.getElementById('video-error').textContent : null; })(popup())"),
            "Hello, Friends@" + std::string(kPublicName) + "|true|true|")
      << Console();
  // Pressed, it plays.
  PressUntil(b, "popup().getElementById('video')", "!popup().getElementById('video').paused");
  EXPECT_EQ(Wait(b, "popup().getElementById('video').currentTime > 1 ? 'playing' : null"),
            "playing");
  Screen(b, "playback");
  Press(b, "document.getElementById('popup-close')");
  EXPECT_EQ(Wait(b, "document.getElementById('overlay').hidden ? 'closed' : null"), "closed");
}

}  // namespace
}  // namespace zavenko
