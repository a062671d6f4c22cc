// The dubbing pages in the demo set-up: WebKitGTK under a display with the program's renderer,
// every request handler and the query dispatcher in this process, against the fake service on
// 127.0.0.1 seeded with the demo data set (build/demo). The teacher signs in as demo/demo; the
// shell brings the dubbing catalogue and the shared dubbings down; 卡通配音 lists the clips, one
// comes down, and each page of the dubbing family opens on it with its content, not its empty
// state: the three names of the dubbing task with their inner frames, both shared lists, both
// names of the playback, and the contest's dubbing resource from the stage's training home.
// Screenshots stay in build/page-shots/dubbing_road_<step>.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zavenko/pages/demo_road_fixture.h"

namespace zavenko {
namespace {

class DubbingRoadWebkit : public DemoRoadTest {
 protected:
  DubbingRoadWebkit() : DemoRoadTest("dubbing_road_") {}
};

// Each step opens a page (`go`) and waits for what it shows (`shown`: a text, or null while
// it is not there yet); a popup opened by a step is closed before the next one.
const char kPagesScript[] = R"(
function frame() { return frameDoc(popup(), 'frame'); }
function ready(d, name) {
  return loaded(d) && page(d) === name && d.documentElement.dataset.ready === '1';
}
function emptyOf(d) {
  var e = d.querySelector('#empty:not([hidden]), #no-video, #no-lines:not([hidden])');
  return e ? ' empty:' + e.textContent.trim() : '';
}
// A dubbing task in the popup: the frame of `outer`, its inner frame, the clip's title and
// lines, once the video is there.
function task(outer, inner) {
  return function() {
    var i = frame(), v = i && i.getElementById('video');
    if (!(page(popup()) === outer && loaded(popup()) && ready(i, inner) && v && v.readyState >= 1))
      return null;
    return outer + '+' + inner + ':' + names(i, 'h1') + ':' + names(i, '.dub-text') + ':' +
           Math.round(v.duration) + emptyOf(i);
  };
}
// A shared list in the content frame: the names of its dubbings.
function list(name) {
  return function() {
    var c = content();
    if (!(page(c) === name && loaded(c))) return null;
    return name + ':' + names(c, '.dubshare-row .public-name') + ':' +
           names(c, '#record-count') + emptyOf(c);
  };
}
// A dubbing playing in the popup: its title, once the video is there.
function playing(name) {
  return function() {
    var p = popup(), v = p && p.getElementById('video');
    if (!(page(p) === name && loaded(p) && v && v.readyState >= 1)) return null;
    return name + ':' + names(p, '#title') + ':' + /^http:\/\/127\.0\.0\.1:\d+\/tracks\//.test(v.src) +
           emptyOf(p);
  };
}
function closed() { return doc().getElementById('overlay').hidden; }
var got = [];
// What was shown before a step that never came.
setTimeout(function() { done(['stuck after'].concat(got)); }, 24000);
function run(steps, then) {
  if (!steps.length) return then();
  var s = steps.shift(), text = null;
  s.go();
  when(function() { return (text = s.shown()) !== null; }, function() {
    got.push(text);
    if (!s.popup) return run(steps, then);
    win().zavShell.close();
    when(closed, function() { run(steps, then); });
  });
}
)";

TEST_F(DubbingRoadWebkit, EveryDubbingPageOfTheDemoShowsItsContent) {
  ASSERT_FALSE(SignIn().empty());
  ASSERT_TRUE(runner_.SetUserJoined(9801, 9802));
  const std::vector<std::string> shown = Run("pages", "main.html", std::string(kPagesScript) + R"(
function unit(id) { return content().querySelector('.unit[data-unit-id="' + id + '"]'); }
function row(name) {
  return [].filter.call(content().querySelectorAll('.dubshare-row'), function(r) {
    return r.querySelector('.public-name').textContent === name; })[0];
}
var task9901 = '?caller=dub_list&unitId=9901&unitType=131&objId=0&bookType=0&bookId=0&lessonId=0';
var watched = null;
var steps = [
  {go: function() { nav('卡通配音').click(); },
   shown: function() {
     var c = content();
     if (!(page(c) === 'dub_list.tpl' && loaded(c))) return null;
     return 'dub_list.tpl:' + [].map.call(c.querySelectorAll('.dub-group'), function(g) {
       return names(g, '.unit .name') || (g.querySelector('.empty').hidden ? '?' : 'empty');
     }).join('|');
   }},
  // 下载 brings the clip down; 配音 then opens its task.
  {go: function() { unit(9901).querySelector('.go').click(); },
   shown: function() {
     var u = unit(9901);
     return u.classList.contains('already_zipfile') && u.querySelector('.progress').hidden ?
         '9901:' + u.querySelector('.go').textContent : null;
   }},
  {go: function() { unit(9901).querySelector('.go').click(); }, popup: true,
   shown: task('pop_dubbing.tpl', 'pop_dubbing_ifm.tpl')},
  {go: function() { win().zavShell.open('dub_detail.tpl' + task9901); }, popup: true,
   shown: task('dub_detail.tpl', 'dub_detail_ifm.tpl')},
  {go: function() { win().zavShell.open('pop_zydubbing.tpl' + task9901); }, popup: true,
   shown: task('pop_zydubbing.tpl', 'pop_zydubbing_ifm.tpl')},
  {go: function() { content().querySelector('.dubbing-tabs a[data-tab="dubshare_list"]').click(); },
   shown: list('dubshare_list.tpl')},
  {go: function() {
     var r = row('王芳');
     watched = {file: r.dataset.file, title: r.dataset.title};
     r.querySelector('.play').click();
   }, popup: true, shown: playing('pop_dubbing_watch.tpl')},
  {go: function() {
     // As the list opens its player: the address and the Base64 title as they stand.
     win().zavShell.open('dubshare_play.tpl?caller=dubshare_list&mp4File=' + watched.file +
                         '&title=' + watched.title);
   }, popup: true, shown: playing('dubshare_play.tpl')},
  {go: function() { content().querySelector('.dubbing-tabs a[data-tab="my_dubshare_list"]').click(); },
   shown: list('my_dubshare_list.tpl')}
];
when(function() { return onShell() && doc().documentElement.dataset.results === '1'; }, function() {
  run(steps, function() { done(got); });
});
)");

  // The contest stage's training home lists its dubbing resource, which comes down and opens.
  const std::vector<std::string> contest =
      Run("contest", "main.html", std::string(kPagesScript) + R"(
function group() {
  var f = content() && content().querySelector('iframe.group-frame');
  return f && f.contentDocument;
}
function res9813() { return group().querySelector('.res[data-res-id="9813"]'); }
var steps = [
  {go: function() { win().zavShell.show('main_trainingZvds.tpl?activityId=9801&stageId=9802'); },
   shown: function() {
     var g = group(), r = g && g.querySelector('.res[data-res-id="9813"]');
     return page(content()) === 'main_trainingZvds.tpl' && ready(g, page(g)) && r ?
         '9813:' + r.querySelector('.res-kind').textContent + ':' + r.querySelector('.go').textContent : null;
   }},
  {go: function() { res9813().querySelector('.go').click(); },
   shown: function() {
     var r = res9813();
     return r.classList.contains('already_zipfile') ? '9813:' + r.querySelector('.go').textContent : null;
   }},
  {go: function() { res9813().querySelector('.go').click(); }, popup: true,
   shown: task('pop_zvdsdubbing.tpl', 'pop_zvdsdubbing_ifm.tpl')}
];
when(function() { return onShell() && doc().documentElement.dataset.contests === '1'; },
     function() { run(steps, function() { done(got); }); });
)");
  const std::string lines = "I like apples.,I like bananas.,Let us eat together.:6";
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "dub_list.tpl:新 Good Morning,新 Breakfast Time|Hello, Friends|empty|empty",
                       "9901:配音", "pop_dubbing.tpl+pop_dubbing_ifm.tpl:Breakfast Time:" + lines,
                       "dub_detail.tpl+dub_detail_ifm.tpl:Breakfast Time:" + lines,
                       "pop_zydubbing.tpl+pop_zydubbing_ifm.tpl:Breakfast Time:" + lines,
                       "dubshare_list.tpl:我的问候配音,王芳,<img src=x "
                       "onerror=alert(1)></script>,李小明:共 4 条",
                       "pop_dubbing_watch.tpl:Hello, Friends@王芳:true",
                       "dubshare_play.tpl:Hello, Friends@王芳:true",
                       "my_dubshare_list.tpl:我的问候配音:共 1 条"}));
  EXPECT_EQ(contest, (std::vector<std::string>{
                         "9813:配音:下载",
                         "9813:开始训练",
                         "pop_zvdsdubbing.tpl+pop_zvdsdubbing_ifm.tpl:Breakfast Time:" + lines,
                     }));
}

}  // namespace
}  // namespace zavenko
