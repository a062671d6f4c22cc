// A contest's test taken against its schedule: 开始测试 plays the test's sound from its start
// and runs the clock; each recording is taken at its time in the schedule for its length
// (after a beep when the test asks for one), saved and scored by the local engine against its
// item's text. When the schedule has run out, the test's score (its points as a share of what
// the recordings can earn) is kept under the contest's ids (the negated stage, the activity,
// the resource group and the resource) and sent; a group that uploads its recordings keeps
// the takes with it, made into MP3 files for the upload queue. A stage that shows no scores
// keeps them without showing them. The last kept result shows until this sitting ends.
(function() {
  'use strict';
  var $ = zav.$;
  var kit = zav.training;
  var T = zav.timedTest;
  var t = T.load('test');
  var test = t.data, setText = T.setText, points = T.points;
  var showScores = test.showScore !== '0';

  var sound = T.sound(test.videoUrl);
  var run = T.scheduleRun(t, {
    idle: 'ready', noun: '测试', sound: sound, limit: 0, beep: test.playBeep === '1',
    recordingName: recordingName, unitType: test.resGroupId, unitId: test.activityId,
    showScore: showTakeScore, finish: finish
  });
  var kept = false, keeping = false;

  // One name per stage, group, resource and recording: a new sitting replaces the last one's.
  function recordingName(rec) {
    return kit.recordingName('zt', [test.stageId, test.resGroupId, test.resId, rec.index]);
  }

  function showTakeScore(rec, score) {
    if (!showScores) {
      rec.scoreNode.textContent = '已评分';
      rec.scheduleScore.textContent = '已评分';
      return;
    }
    T.showTakeScore(t, rec, score);
  }

  function start() {
    if (run.state() !== 'ready') return;
    $('start').disabled = true;
    $('start').hidden = true;
    // The answers wait until the test is over.
    answerButtons(true);
    run.start();
  }

  // The takes to send, one item each of five fields, the second the recording's name; the
  // others are numbers, so no text of the test can break an item.
  function takeList() {
    return t.scored.filter(function(rec) { return rec.wav && t.scores.has(rec.index); })
        .map(function(rec) {
          return [Number(test.activityId) || 0, recordingName(rec), rec.index,
                  Number(test.resId) || 0, Math.round(t.scores.get(rec.index))].join('@');
        }).join(';');
  }

  // The test's result under the contest's ids, with its recordings when the group uploads
  // them; sent at once, as every contest result is.
  function keep() {
    if (keeping || kept) return;
    keeping = true;
    $('keep-again').hidden = true;
    setText('status', '正在保存成绩…', 'muted');
    setText('upload-status', '');
    var withTakes = Number(test.uploadAudio) > 0;
    (withTakes ? T.holdTakes(t) : Promise.resolve()).then(function() {
      return kit.submit({
        uuid: test.resultUuid, objId: -(Number(test.stageId) || 0), unitId: test.activityId,
        unitType: test.resGroupId, actionType: Number(test.resId) || 0, score: t.score(),
        sendData: withTakes ? takeList() : undefined,
        onKept: function(uuid) {
          test.resultUuid = uuid;
          kept = true;
          document.documentElement.dataset.kept = '1';
          setText('status', '成绩已保存', 'success-text');
          setText('upload-status', '正在上传…');
        }
      });
    }).then(function(upload) {
      setText('upload-status', upload);
      document.documentElement.dataset.upload = upload;
    }, function(e) {
      // Kept without its recordings, the result is saved again whole (under its own id).
      kept = false;
      delete document.documentElement.dataset.kept;
      setText('upload-status', '');
      setText('status', e && e.recordings ? '成绩已保存，录音保存失败，请重试' :
              '成绩保存失败，请重试', 'error-text');
      $('keep-again').hidden = false;
    }).then(function() { keeping = false; });
  }

  function finish() {
    if (showScores) {
      setText('score-label', '本次得分');
      // As it is kept (to one decimal), so that reopening the test shows the same number.
      kit.showScore($('test-score'), Math.round(t.score() * 10) / 10);
    } else {
      setText('score-label', '本次测试已完成');
      setText('test-score', '');
    }
    t.scored.forEach(function(rec) { rec.mine.disabled = !rec.wav; });
    answerButtons(false);
    if (t.scored.length) keep();
  }

  function answerButtons(disabled) {
    ['show-answer', 'show-report'].forEach(function(id) { if ($(id)) $(id).disabled = disabled; });
  }

  kit.leaveGuard(function() {
    return run.state() === 'running' || (run.state() === 'done' && !kept);
  });

  // The answer and report pages beside the test; they show this sitting's score only on a
  // stage that shows scores.
  var answers = T.answerDialog(function(address) {
    var result = !showScores ? '' : run.state() === 'done' ? points(t.score()) :
        (test.resultUuid ? points(Number.parseFloat(test.resultScore) || 0) : '');
    return 'pop_zvdstest_answer.tpl?caller=zvdstest&stageId=' + encodeURIComponent(test.stageId) +
        '&activityId=' + encodeURIComponent(test.activityId) + '&resGroupId=' +
        encodeURIComponent(test.resGroupId) + '&resId=' + encodeURIComponent(test.resId) +
        '&fileId=' + encodeURIComponent(test.fileId) + '&url=' + T.queryAddress(address) +
        '&result=' + result;
  }, function() { kit.stop(); });
  [['show-answer', test.answerUrl], ['show-report', test.reportUrl]].forEach(function(pair) {
    var button = $(pair[0]);
    if (!button || !pair[1]) return;
    button.hidden = false;
    button.addEventListener('click', function() { answers.open(pair[1]); });
  });

  document.addEventListener('keydown', function(e) {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    e.preventDefault();
    if (answers.isOpen()) return answers.close();
    var shell = zav.shell();
    if (shell) shell.close();
  });

  if ($('test-error')) {
    document.documentElement.dataset.ready = '1';
    return;
  }
  run.build('大赛测试');
  var last = Number.parseFloat(test.resultScore);
  if (test.resultUuid && isFinite(last)) {
    setText('score-label', showScores ? '上次的成绩' : '已有成绩');
    if (showScores) kit.showScore($('test-score'), last);
  } else {
    setText('score-label', '还没有成绩');
  }
  if (!t.scored.length) {
    setText('status', '本测试没有需要录音的题目', 'muted');
    $('start').disabled = true;
  }
  $('start').addEventListener('click', start);
  $('keep-again').addEventListener('click', keep);
  if (sound.available) sound.load().catch(function() {});
  document.documentElement.dataset.ready = '1';
})();
