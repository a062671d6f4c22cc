// The exam lists (open and scored): a paper not yet downloaded offers its download with its
// progress; a downloaded open paper starts in the shell's popup (the level-2 frame of the
// paper), and the list is drawn again when the popup closes, since a finished paper leaves
// it. "刷新" brings the tests and the scores from the service ("JsExt.SyncTestList",
// "JsExt.SyncTestHistoryList") and shows the list again.
(function() {
  'use strict';
  var $ = zav.$;
  var page = $('exams');
  var list = page.dataset.list;
  var titles = {open: '待完成的测试', scored: '已评分的测试'};
  var notes = {open: '开放时间内的测试，下载试卷后即可开始。每份试卷只能中途退出一次。',
               scored: '已经评分的测试，最近评分的在前。'};
  var tabs = {open: 'right_pqbklist.tpl', scored: 'right_pqbkhistory.tpl'};
  $('list-title').textContent = titles[list] || '测试';
  $('list-note').textContent = notes[list] || '';
  $('lists').querySelectorAll('a').forEach(function(tab) {
    if (tab.getAttribute('href') === tabs[list]) tab.classList.add('current');
  });
  document.querySelectorAll('a[href]').forEach(function(link) {
    if (!zav.pageAvailable(link.getAttribute('href'))) zav.markUnavailable(link);
  });
  // A paper of 20 points is coloured by its share of them, as one of 100 is.
  document.querySelectorAll('.result-score').forEach(function(node) {
    var score = parseFloat(node.dataset.score), full = parseFloat(node.dataset.full);
    if (isNaN(score)) return;
    var percent = full > 0 ? score / full * 100 : score;
    node.classList.add(score > 0 ? zav.scoreClass(percent) : 'muted');
  });

  var paperPage = 'pop_pqbk_level2.tpl';
  function paperUrl(row) {
    var d = row.dataset;
    return paperPage + '?caller=right_pqbklist&paperId=' + encodeURIComponent(d.paperId) +
        '&unitType=' + encodeURIComponent(d.unitType) + '&mode=0&testId=' +
        encodeURIComponent(d.testId);
  }

  function setReady(row, ready) {
    row.classList.toggle('already_zipfile', ready);
    row.classList.toggle('none_zipfile', !ready);
    row.querySelector('.download').hidden = ready;
    var start = row.querySelector('.start');
    if (start) start.hidden = !ready;
  }

  function download(row) {
    var type = Number(row.dataset.unitType), id = Number(row.dataset.testId);
    zav.downloadForCard(row, row.querySelector('.download'), function(done) {
      app.downloadUnitZipFile(type, id, row.dataset.zip, done);
    }, function() { setReady(row, true); }, '试卷下载失败，请检查网络后重试');
  }

  document.querySelectorAll('tr.exam').forEach(function(row) {
    var picture = row.querySelector('.pic img');
    if (picture) picture.addEventListener('error', function() { picture.hidden = true; });
    setReady(row, row.classList.contains('already_zipfile'));
    row.querySelector('.download').addEventListener('click', function() { download(row); });
    var start = row.querySelector('.start');
    if (!start) return;
    if (!zav.pageAvailable(paperPage)) {
      zav.markUnavailable(start);
      return;
    }
    start.addEventListener('click', function() {
      page.dataset.opened = row.dataset.testId + '/' + row.dataset.paperId;
      zav.openPopup(paperUrl(row));
    });
  });
  // A paper taken in the popup may have been scored: the lists show where it stands now.
  window.addEventListener('zavpopupclosed', function() {
    if (page.dataset.opened) location.reload();
  });

  var refresh = $('refresh');
  refresh.addEventListener('click', function() {
    refresh.disabled = true;
    refresh.textContent = '正在同步…';
    zav.showError($('sync-error'), '');
    zav.request('SyncTestList').then(function(reply) {
      if (reply[0] !== true) throw {message: '测试同步失败，请稍后再试'};
      return zav.request('SyncTestHistoryList');
    }).then(function(reply) {
      if (reply[0] !== true) throw {message: '成绩同步失败，请稍后再试'};
      location.reload();
    }).catch(function(error) {
      refresh.disabled = false;
      refresh.textContent = '刷新';
      zav.showError($('sync-error'), zav.errorText(error, '测试同步失败，请检查网络后再试'));
    });
  });
  document.documentElement.dataset.ready = '1';
})();
