// The outer frame of a custom homework task: the score of the saved answers, how many are
// answered, and the save, which keeps the answers with the unit's result ("Score.SaveEvalScoreEx";
// the task's submission sends it). Once the task is submitted the answers are shown only.
// Closing with unsaved answers asks first.
(function() {
  'use strict';
  var $ = zav.$;
  var data = $('outer').dataset;
  var canEval = data.canEval !== '0';
  var frame = $('frame'), save = $('save'), status = $('status');
  var job = null, dirty = false, saving = false, uuid = '';

  // The points earned, coloured by their share of what the answers can earn.
  function showScore(score) {
    var node = $('job-score');
    node.textContent = String(Math.round(score * 10) / 10);
    node.className = 'score ' + zav.scoreClass(job.maxScore > 0 ? score * 100 / job.maxScore : score);
    $('max-score').textContent = job.maxScore > 0 ? '满分 ' + job.maxScore : '';
  }
  function showAnswered() {
    var a = job.answers();
    $('answered').textContent = job.total ? '已答 ' + a.answered + ' / ' + job.total : '';
  }
  function refresh() { save.disabled = !canEval || !job || !job.total || !dirty || saving; }

  function start(loaded) {
    if (job) return;
    var w = frame.contentWindow;
    job = (w && w.zavCustomjob) || null;
    if (!job) {
      if (!loaded) return;
      zav.showError(status, '题目加载失败，请关闭后重试');
      status.className = 'error-text';
      return;
    }
    uuid = job.resultUuid;
    if (uuid) showScore(job.resultScore);
    job.setReadOnly(!canEval);
    showAnswered();
    job.onChange(function() {
      dirty = true;
      status.textContent = '';
      status.className = 'muted';
      showAnswered();
      refresh();
    });
    refresh();
    document.documentElement.dataset.ready = '1';
  }
  // The frame may have come in before this script ran.
  frame.addEventListener('load', function() { start(true); });
  start(false);

  save.addEventListener('click', function() {
    if (!job || !canEval || saving) return;
    var a = job.answers();
    try { if (!uuid) uuid = app.createUuid(); } catch (e) { uuid = ''; }
    if (!uuid) {
      status.className = 'error-text';
      return zav.showError(status, '保存失败，请重试');
    }
    saving = true;
    refresh();
    status.className = 'muted';
    status.textContent = '正在保存…';
    zav.query('Score.SaveEvalScoreEx', {
      resultUuid: uuid, objId: Number(data.objId) || 0, unitId: Number(data.unitId) || 0,
      unitType: Number(data.unitType) || 0, actionType: 0, score: a.score, state: 1,
      fileNo: a.fileNo, sendData: a.sendData
    }).then(function(kept) {
      if (!kept) throw {message: ''};
      dirty = false;
      showScore(a.score);
      status.className = 'success-text';
      status.textContent = '答案已保存';
    }).catch(function(e) {
      status.className = 'error-text';
      zav.showError(status, zav.errorText(e, '保存失败，请重试'));
    }).then(function() {
      saving = false;
      refresh();
    });
  });

  // The shell asks before it closes its popup.
  var dialog = $('leave-dialog'), closeNow = null;
  function hide() {
    dialog.hidden = true;
    closeNow = null;
  }
  window.zavConfirmClose = function(close) {
    if (!dirty) return false;
    if (!dialog.hidden) return true;
    closeNow = close;
    $('leave-text').textContent = '还有未保存的答案，关闭后将丢失。确定关闭吗？';
    dialog.hidden = false;
    $('leave-cancel').focus();
    return true;
  };
  $('leave-ok').addEventListener('click', function() {
    var close = closeNow;
    hide();
    if (close) close();
  });
  $('leave-cancel').addEventListener('click', hide);
  document.addEventListener('keydown', function(e) {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    e.preventDefault();
    if (!dialog.hidden) return hide();
    var shell = zav.shell();
    if (shell) shell.close();
  });
})();
