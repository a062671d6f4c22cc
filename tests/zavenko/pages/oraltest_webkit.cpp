// The oral test pages for real: WebKitGTK under a display, the program's renderer in the web
// process, the query dispatcher and the browser's delegate set with its download pool over
// real databases, and the fake service on 127.0.0.1 as the resource server. The four unit
// lists, as rows of one table, show their units with hostile names as text, say which are
// here, and one downloads a package and opens its oral test; the pop-up frames the player
// with the unit's tree and schedule and opens the answer page only under the download's own
// origin. Screenshots stay in build/page-shots/.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/window.h"
#include "platform/process_runner.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"
#include "tests/support/fifo_microphone.h"
#include "tests/support/page_engine.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "tests/support/zip_maker.h"
#include "tests/zavenko/pages/service_page_fixture.h"
#include "tests/zavenko/pages/shell_client.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/unzip.h"

namespace zavenko {
namespace {

constexpr uint64_t kSessionKey = 700017;

const char kHostileName[] = "<img src=x onerror=parent.hostile=1></script>'\"名称";

// A unit with two sections: three items, two of them with a recording slot.
const char kUnitList[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><unitName>Part C 话题简述</unitName>"
    "<preview>pic/preview.jpg</preview><videoUrl>media/test.mp3</videoUrl>"
    "<answerUrl>answer.html</answerUrl><overlayUrl>overlay.html</overlayUrl><playBeep>1</playBeep>"
    "<sections><section><secId>1</secId><secName>朗读句子</secName><stime>0:0:0</stime>"
    "<etime>0:0:20</etime><items>"
    "<item><itemId>1</itemId><itemName>I like reading books in the library.</itemName>"
    "<stime>0:0:0</stime><etime>0:0:8</etime><itemScore>5</itemScore><mp3Recs><mp3Rec>"
    "<recId>1</recId><stime>0:0:3.5</stime><etime>0:0:7.5</etime></mp3Rec></mp3Recs></item>"
    "<item><itemId>2</itemId><itemName>We often play football after school.</itemName>"
    "<stime>0:0:8</stime><etime>0:0:16</etime><itemScore>5</itemScore><mp3Recs><mp3Rec>"
    "<recId>1</recId><stime>0:0:11.25</stime><etime>0:0:15.25</etime></mp3Rec></mp3Recs></item>"
    "</items></section><section><secId>2</secId><secName>话题简述</secName><items>"
    "<item><itemId>1</itemId><itemName>" "&lt;/script&gt;&lt;b&gt;x" "</itemName>"
    "<itemScore>2.5</itemScore></item></items></section></sections></xml>";

class OraltestWebkit : public zavtest::ServicePageFixture {
 protected:
  static void SetUpTestSuite() {
    // A sound device of the test's own for the videos' sound (the display has none), in
    // place before the web process starts.
    StartSuite(
        [] { zavtest::UseAlsaConfig(dir_->Join("asound.conf"), "pcm.!default { type null }\n"); });
    if (!ok_) return;
    AnswerFromStore();
    SignIn(kSessionKey);
  }

  static void Unit(int id, int type, const std::string& name, int open = 1) {
    User(
        "insert into zav_partabccatalog (unitId, unitName, unitType, picurl, content, gradeName, "
        "zipFile, isDel, isFilter) values (" +
        std::to_string(id) + ", " + zavtest::SqlQuoted(name) + ", " + std::to_string(type) +
        ", '', '演示区', '高一', '/zip/" + std::to_string(type) + "/" + std::to_string(id) +
        ".zip', 0, " + std::to_string(open) + ")");
  }
  // The unit folder of a downloaded unit, as the download leaves it.
  static void UnpackedUnit(int type, int id) {
    const std::string folder = "unit_zip_dl/" + std::to_string(type) + "/" + std::to_string(id);
    dir_->WriteFile(folder + "/list.xml", kUnitList);
    dir_->WriteFile(folder + "/answer.html",
                    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><h2>参考答案</h2>"
                    "<ol><li>I like reading books in the library.</li></ol></body></html>");
    dir_->WriteFile(folder + "/overlay.html",
                    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><p>听到提示音后作答。"
                    "</p></body></html>");
    dir_->WriteFile(folder + "/__zav__", "");
    CreateDirectoryTree(dir_->Join(folder + "/media"));
    zavtest::MakeWav(dir_->Join(folder + "/media/test.wav"), 16000, 16000 * 20);
    CreateDirectoryTree(dir_->Join(folder + "/pic"));
    std::filesystem::copy_file(dir_->Join("rorivivozu/images/poser1.jpg"),
                               dir_->Join(folder + "/pic/preview.jpg"),
                               std::filesystem::copy_options::overwrite_existing);
    runner_->MarkUnitZipFileReady(type, id);
  }

  // Opens a harness around `page` running `script` (zavtest::HarnessPage, with done(list),
  // texts(d, selector) and page(id), the framed page once its element `id` is there);
  // answers the report and keeps the screenshot as page-shots/<shot>.png.
  std::vector<std::string> Run(const std::string& shot, const std::string& page,
                               const std::string& script, int width = 1024, int height = 640) {
    const std::string html(zavtest::HarnessPage(page, R"(
function done(values) {
  requestAnimationFrame(function() { requestAnimationFrame(function() {
    app.sendMessage('Test.Done', values.map(String));
  }); });
}
function page(id) {
  var d = doc();
  return d && d.readyState === 'complete' && d.getElementById(id) ? d : null;
}
function texts(d, selector) {
  return [].map.call(d.querySelectorAll(selector), function(n) { return n.textContent; }).join('/');
}
setTimeout(function() { done(['stopped', win().location.href]); }, 40000);
)" + script));
    return OpenHarness(shot, html, width, height);
  }
};

// Each list brings the catalogue down from the service as it opens and shows its own units:
// names as text in full in their tooltips, the unit that is here ready to start, the others
// to download, a unit the service has not opened closed. The part B list downloads its
// unit's package (unpacked with its entry paths) and opens its oral test, which names the
// unit from the catalogue.
TEST_F(OraltestWebkit, ListsShowTheirUnitsAndOneDownloadsAndOpensItsTest) {
  runner_->SetCurUserArea("演示区");
  auto part = [](int64_t id, int type, const std::string& name, int open) {
    zavtest::FakePartUnit unit;
    unit.unitId = id;
    unit.unitType = type;
    unit.unitName = name;
    unit.content = "演示区";
    unit.gradeName = "高一";
    unit.zipFile = "/zip/" + std::to_string(type) + "/" + std::to_string(id) + ".zip";
    unit.isOpen = open;
    return unit;
  };
  store_->AddPartUnit(part(9401, 4, "Part A 朗读", 1));
  store_->AddPartUnit(part(9501, 5, "Part B 情景问答", 1));
  store_->AddPartUnit(part(9601, 6, kHostileName, 1));
  store_->AddPartUnit(part(9602, 6, "Part C 未开放", 0));
  const std::string long_name = std::string(100000, 'W') + "末";
  store_->AddPartUnit(part(9603, 6, long_name, 1));
  runner_->MarkUnitZipFileReady(4, 9401);
  CreateDirectoryTree(dir_->Join("res/zip/5"));
  std::string list = kUnitList;
  zavtest::MakeZip(dir_->Join("res/zip/5/9501.zip"),
                   {{"list.xml", list}, {"media/readme.txt", "entry paths stay"}});
  struct Row {
    const char* tpl;
    const char* grade;
    std::vector<std::string> shown;  // count, names, buttons, names whole in their tooltips
    bool download;
  } rows[] = {
      // The demo user's primary grade: the primary units of the area.
      {"oraltest_list.tpl", "三年级", {"1", "Part A 朗读", "开始测试", "true"}, false},
      // A senior grade: the senior units, the one not opened closed.
      {"oraltest_list.tpl", "高一",
       {"3", std::string(kHostileName) + "/Part C 未开放/" + long_name, "下载/未开放/下载",
        "true/true/true"},
       false},
      {"partA_list.tpl", "高一", {"1", "Part A 朗读", "开始测试", "true"}, false},
      {"partB_list.tpl", "高一", {"1", "Part B 情景问答", "下载", "true"}, true},
      {"partC_list.tpl", "高一",
       {"3", std::string(kHostileName) + "/Part C 未开放/" + long_name, "下载/下载/下载",
        "true/true/true"},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.tpl) + " " + row.grade);
    runner_->SetCurUserGradeName(row.grade);
    std::string name = std::string(row.tpl).substr(0, std::string(row.tpl).find('.'));
    if (name == "oraltest_list" && std::string(row.grade) == "高一") name += "_senior";
    const std::vector<std::string> report = Run("oral_" + name, row.tpl, std::string(R"(
var download = )") + (row.download ? "true" : "false") + R"(;
when(function() { return page('oral-units') && win().location.search === '?synced=1'; }, function() {
  var d = page('oral-units'), units = d.querySelectorAll('.oral-unit');
  var got = [units.length, texts(d, '.oral-unit .name'), texts(d, '.oral-unit .go'),
             [].map.call(d.querySelectorAll('.oral-unit .name'), function(n) {
               return n.title === n.textContent; }).join('/'),
             d.getElementById('no-units').hidden, window.hostile === undefined,
             // No name, however long, pushes its card or the page wider.
             [].every.call(units, function(u) { return u.scrollWidth <= u.clientWidth + 1; }) &&
             d.documentElement.scrollWidth <= d.documentElement.clientWidth];
  if (!download) return done(got);
  units[0].querySelector('.go').click();
  when(function() {
    return units[0].classList.contains('already_zipfile') ||
           units[0].querySelector('.error-text').textContent;
  }, function() {
    got.push(units[0].querySelector('.go').textContent,
             units[0].querySelector('.error-text').textContent);
    units[0].querySelector('.go').click();
    when(function() { return page('player'); }, function() {
      got.push(page('player').getElementById('unit-name').textContent, win().location.search);
      done(got);
    });
  });
});
)");
    std::vector<std::string> expected = row.shown;
    expected.insert(expected.end(), {"true", "true", "true"});
    if (row.download)
      expected.insert(expected.end(), {"开始测试", "", "Part B 情景问答",
                                       "?caller=partB&unitId=9501&unitType=5"});
    EXPECT_EQ(report, expected);
  }
  // The package unpacked with its entry paths where the test page reads it.
  EXPECT_TRUE(runner_->IsUnitZipFileReady(5, 9501));
  EXPECT_TRUE(PathExists(dir_->Join("unit_zip_dl/5/9501/list.xml")));
  EXPECT_TRUE(PathExists(dir_->Join("unit_zip_dl/5/9501/media/readme.txt")));

  // An empty catalogue says so.
  User("delete from zav_partabccatalog");
  const std::vector<std::string> empty = Run("oral_partA_list_empty", "partA_list.tpl?synced=1", R"(
when(function() { return page('oral-units'); }, function() {
  var d = page('oral-units');
  done([d.querySelectorAll('.oral-unit').length, d.getElementById('no-units').hidden,
        d.getElementById('no-units').textContent]);
});
)");
  EXPECT_EQ(empty, (std::vector<std::string>{"0", "false", "暂无内容"}));
}

// The pop-up names the unit, its points and items, and frames the player, which shows the
// tree and the schedule from list.xml; the answer page opens under the download's own origin.
// A unit whose files are not here says so in place of the player.
TEST_F(OraltestWebkit, PopupFramesThePlayerAndOpensTheAnswerUnderItsOwnOrigin) {
  User("delete from zav_partabccatalog");
  Unit(9703, 6, "高一 口语 Part C 话题简述");
  UnpackedUnit(6, 9703);
  const std::vector<std::string> shown =
      Run("pop_oraltest", "pop_oraltest.tpl?caller=partC&unitId=9703&unitType=6", R"(
when(function() {
  var d = page('oraltest'), p = d && d.getElementById('player');
  var inner = p && p.contentDocument;
  return inner && inner.documentElement.dataset.ready === '1' &&
         d.getElementById('preview').complete;
}, function() {
  var d = page('oraltest'), inner = d.getElementById('player').contentDocument;
  var got = [d.getElementById('unit-name').textContent, d.getElementById('full-mark').textContent,
             d.getElementById('item-total').textContent, d.getElementById('show-answer').hidden,
             d.getElementById('preview').naturalWidth > 0,
             inner.getElementById('title').textContent,
             inner.querySelectorAll('.test-item').length,
             inner.querySelectorAll('#schedule tbody tr').length,
             texts(inner, '#schedule tbody .time'),
             inner.querySelector('#schedule tbody .kind').hidden,
             inner.getElementById('start').disabled,
             inner.getElementById('media-note').textContent,
             inner.querySelectorAll('.test-item-name')[2].textContent,
             inner.getElementById('overlay').getAttribute('src').indexOf('vidavo-unit://') === 0];
  var frame = d.getElementById('answer-frame'), loaded = false;
  frame.addEventListener('load', function() {
    loaded = loaded || frame.src.indexOf('vidavo-unit://') === 0;
  });
  d.getElementById('show-answer').click();
  when(function() { return loaded; }, function() {
    got.push(d.getElementById('answer-dialog').hidden, frame.getAttribute('sandbox'));
    // A page of the download runs apart: the program's pages cannot reach into it.
    var reached = 'no';
    try { reached = frame.contentDocument ? 'yes' : 'no'; } catch (e) {}
    got.push(reached);
    // The shot keeps the frame and its player, the answer shut again.
    d.getElementById('answer-close').click();
    got.push(d.getElementById('answer-dialog').hidden, frame.getAttribute('src'));
    done(got);
  });
});
)",
          1280, 800);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "高一 口语 Part C 话题简述", "满分 12.5", "共 3 题", "false", "true",
                       "Part C 话题简述", "3", "2", "0:03 – 0:07/0:11 – 0:15", "true", "false",
                       "测试录音将在开始测试后播放", "</script><b>x", "true", "false",
                       "allow-scripts allow-same-origin allow-forms allow-modals", "no", "true",
                       "about:blank"}));

  const std::vector<std::string> missing =
      Run("pop_oraltest_missing", "pop_oraltest.tpl?caller=partC&unitId=9799&unitType=6", R"(
when(function() { return page('oraltest'); }, function() {
  var d = page('oraltest');
  done([d.getElementById('test-error').textContent, !!d.getElementById('player'),
        d.getElementById('show-answer').hidden]);
});
)");
  EXPECT_EQ(missing,
            (std::vector<std::string>{"这个口语测试单元还没有下载，请在单元列表中下载后再打开。",
                                      "false", "true"}));
}

// The demo data set's part B unit, unpacked as its download leaves it: the pop-up shows its
// items and schedule, and the player starts its video (read through the program's scheme)
// with the clock, until it is stopped.
TEST_F(OraltestWebkit, DemoUnitPlaysItsVideoWithTheSchedule) {
  zavtest::TempDir work;
  const platform::ProcessResult made =
      platform::RunProcess({ZAV_DEMO_DATA_PATH, "--out", work.Join("demo")}, "", 120000);
  ASSERT_EQ(made.outcome, platform::ProcessResult::Outcome::kExited);
  ASSERT_EQ(made.exit_code, 0);
  const std::string folder = dir_->Join("unit_zip_dl/5/9702/");
  std::filesystem::create_directories(folder);
  ASSERT_EQ(UnzipToFolderFlat(work.Join("demo/resources/zip/5/9702.zip"), folder), 0);
  dir_->WriteFile("unit_zip_dl/5/9702/__zav__", "");
  User("delete from zav_partabccatalog");
  Unit(9702, 5, "高一 口语 Part B 情景问答");
  const std::vector<std::string> report =
      Run("pop_oraltest_demo", "pop_oraltest.tpl?caller=partB&unitId=9702&unitType=5", R"(
when(function() {
  var d = page('oraltest'), p = d && d.getElementById('player');
  var inner = p && p.contentDocument;
  return inner && inner.documentElement.dataset.ready === '1';
}, function() {
  var d = page('oraltest'), inner = d.getElementById('player').contentDocument;
  var video = inner.getElementById('video');
  var got = [d.getElementById('item-total').textContent,
             inner.querySelectorAll('#schedule tbody tr').length,
             d.getElementById('show-answer').hidden];
  // What the player says when the video never plays, so that a failure shows why.
  var diagnose = setTimeout(function() {
    done(['video', video.hidden, video.readyState, video.networkState, video.paused,
          video.currentTime, video.src, video.error ? video.error.code + ' ' + video.error.message : '',
          inner.getElementById('media-note').textContent]);
  }, 25000);  // a loaded machine decodes the first second slowly
  // The test's display has no sound device to play to.
  video.muted = true;
  inner.getElementById('start').click();
  when(function() {
    return (!video.hidden && video.currentTime > 1) ||
           inner.getElementById('media-note').textContent.indexOf('无法') >= 0;
  }, function() {
    clearTimeout(diagnose);
    got.push(inner.getElementById('media-note').textContent, video.currentTime > 1,
             inner.getElementById('test').dataset.run);
    inner.getElementById('stop').click();
    got.push(inner.getElementById('test').dataset.run, inner.getElementById('run-status').textContent,
             video.hidden || video.paused);
    // An item's part of the video's sound plays on its own.
    var listen = inner.querySelector('.test-item .listen');
    listen.click();
    when(function() { return listen.textContent === '播放中'; }, function() {
      when(function() { return listen.textContent === '听'; }, function() {
        got.push(inner.querySelector('.test-item .error-text').textContent);
        done(got);
      });
    });
  });
});
)",
          1280, 800);
  EXPECT_EQ(report, (std::vector<std::string>{"共 2 题", "2", "false", "视频将在开始测试后播放",
                                              "true", "running", "done", "测试已停止", "true", ""}));
}

}  // namespace
}  // namespace zavenko
