// The report of the exam paper that opened it: the total, each part's points and each take's
// score, read from the paper beside it (nothing shows when it stands alone), and the export
// of the exam recordings into a folder the teacher picks. "返回考试" and Esc go back.
(function() {
  'use strict';
  var $ = zav.$;
  var T = zav.timedTest, el = T.el;
  function points(value) { return T.points(Number(value) || 0); }
  function textCell(text) { return T.textCell('', text); }

  var report = null;
  try { report = window.parent !== window ? window.parent.zavPqbkReport : null; } catch (e) {}
  if (report && typeof report === 'object') {
    if (report.title) {
      $('report-title').textContent = '成绩报告：' + report.title;
      $('report-title').title = report.title;
    }
    var full = Number(report.full) || 0, earned = Number(report.earned) || 0;
    $('total').hidden = false;
    $('total-score').textContent = points(earned);
    $('total-score').classList.add(zav.scoreClass(full > 0 ? earned / full * 100 : 0));
    $('total-full').textContent = '满分 ' + points(full);
    var sections = Array.isArray(report.sections) ? report.sections : [];
    sections.forEach(function(sec) {
      var tr = el('tr');
      tr.appendChild(textCell(String(sec.name || sec.secId || '')));
      tr.appendChild(el('td', 'rec-score', points(sec.earned)));
      tr.appendChild(el('td', 'rec-score', points(sec.full)));
      $('sections').tBodies[0].appendChild(tr);
    });
    $('sections').hidden = !sections.length;
    var takes = Array.isArray(report.takes) ? report.takes : [];
    takes.forEach(function(takeInfo, i) {
      var tr = el('tr'), score = el('span', 'score');
      tr.appendChild(el('td', 'no', String(i + 1)));
      tr.appendChild(textCell(String(takeInfo.name || takeInfo.recId || '')));
      var cell = el('td', 'rec-score');
      if (takeInfo.score === null || takeInfo.score === undefined) {
        score.textContent = '未录到';
        score.className = 'muted';
      } else {
        score.textContent = String(Math.round(Number(takeInfo.score)));
        score.classList.add(zav.scoreClass(Number(takeInfo.score)));
      }
      cell.appendChild(score);
      tr.appendChild(cell);
      tr.appendChild(el('td', 'rec-score', points(takeInfo.points)));
      $('takes').tBodies[0].appendChild(tr);
    });
    $('takes').hidden = !takes.length;
  } else {
    $('no-report').hidden = false;
  }

  // The export asks for a folder in the desktop's chooser and copies the exam recordings.
  $('export').addEventListener('click', function() {
    var button = $('export');
    button.disabled = true;
    zav.showError($('export-status'), '');
    $('export-status').className = 'muted';
    $('export-status').textContent = '请选择保存考试录音的文件夹…';
    zav.request('ExportExamRecord').then(function(reply) {
      if (reply[0] === true) {
        $('export-status').className = 'success-text';
        $('export-status').textContent = '考试录音已导出到 ' + String(reply[1] || '');
      } else {
        $('export-status').className = 'muted';
        $('export-status').textContent = '没有导出：已取消，或没有可导出的考试录音。';
      }
    }, function() {
      $('export-status').className = 'error-text';
      $('export-status').textContent = '导出失败，请重试';
    }).then(function() { button.disabled = false; });
  });
  $('back').addEventListener('click', T.backToTest);
  T.escapeGoesBack();
  document.documentElement.dataset.ready = '1';
})();
