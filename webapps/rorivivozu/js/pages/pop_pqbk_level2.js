// An exam paper taken against its clock. First the microphone is checked: a short take shows
// the input level, and silence is refused. Then 开始考试 plays the paper's sound from its
// start and runs the clock: each recording is taken at its time in the schedule for its
// length (after a beep when the paper asks for one), saved and scored by the local engine
// against its item's text. When the schedule has run out, or the paper's time is up, the
// paper's score (the points its takes earned) is kept with each take's score and recording
// name through the exam records, and sent. Leaving a running paper is allowed once.
(function() {
  'use strict';
  var $ = zav.$;
  var kit = zav.training;
  var T = zav.timedTest;
  var t = T.load('test');
  var paper = t.data, setText = T.setText, points = T.points;

  // A trial run's frame (pop_pqbk_testing) sets the clock and the rules in place of the
  // paper's own: no tip and no exit rule.
  var trial = null;
  try {
    if (window.parent !== window && window.parent.zavPqbkTrial) trial = window.parent.zavPqbkTrial;
  } catch (e) {}
  var testLong = Number(trial ? trial.testLong : paper.testLong) || 0;  // minutes
  var showTip = !trial && paper.showTip === '1';
  var exitRule = trial ? 'none' : paper.onceExit === '1' ? 'once' : 'used';
  var showResult = String(trial ? trial.showResult : paper.showResult) === '1';

  var sound = T.sound(paper.videoUrl);
  // The paper's clock: its time when it has one, else its schedule's.
  var run = T.scheduleRun(t, {
    idle: 'check', noun: '考试', sound: sound, limit: testLong > 0 ? testLong * 60 : 0,
    beep: paper.playBeep === '1', recordingName: recordingName, unitType: paper.unitType,
    unitId: paper.testId, finish: finish,
    showScore: function(rec, score) { T.showTakeScore(t, rec, score); }
  });

  // One name per test, paper and recording: a new sitting replaces the last one's takes.
  function recordingName(rec) {
    return kit.recordingName('pq', [paper.testId, paper.paperId, rec.index]);
  }

  function start() {
    if (run.state() !== 'check' || $('start').disabled) return;
    $('start').disabled = true;
    $('mic-test').disabled = true;
    $('mic-check').hidden = true;
    run.start();
  }

  // What a report shows and the records keep.
  function summary() {
    var full = Number(paper.totalScore) || 0;
    return {
      title: t.root ? t.root.name || '' : '',
      earned: full > 0 ? t.earnedMarks() : t.score(),
      full: full > 0 ? full : 100,
      percent: t.score(),
      sections: t.sectionNodes.map(function(sec, s) {
        var recs = t.scored.filter(function(r) { return r.item.pId === sec.id; });
        return {
          secId: t.sections[s] ? String(t.sections[s].secId) : '', name: sec.name || '',
          earned: recs.reduce(function(sum, r) { return sum + t.earned(r); }, 0),
          full: t.sections[s] ? Number(t.sections[s].secScore) || 0 : 0
        };
      }),
      takes: t.scored.map(function(rec) {
        return {recId: String(rec.recId), name: rec.item.name || '',
                score: t.scores.has(rec.index) ? Math.round(t.scores.get(rec.index) * 10) / 10 : null,
                points: Math.round(t.earned(rec) * 10) / 10};
      })
    };
  }

  // The takes to send, one item each of five fields, the second the recording's name; the
  // others are numbers, so no text of the paper can break an item.
  function takeList() {
    return t.scored.filter(function(rec) { return t.scores.has(rec.index); }).map(function(rec) {
      return [Number(paper.testId) || 0, recordingName(rec), rec.index, Number(paper.paperId) || 0,
              Math.round(t.scores.get(rec.index))].join('@');
    }).join(';');
  }

  // The score through the exam records, then, when the test sends its recordings, the takes
  // with the paper's result; a step once done is not done again on a retry.
  var scoreKept = false, takesKept = paper.sendDat !== 'Y';
  function keep() {
    var s = summary();
    $('keep-again').hidden = true;
    setText('status', '正在保存成绩…', 'muted');
    var answers = {};
    t.scored.forEach(function(rec) {
      if (t.scores.has(rec.index)) answers[rec.recId] = recordingName(rec);
    });
    (scoreKept ? Promise.resolve() : zav.query('Exam.SendEvaluationScoreEx', {
      testId: Number(paper.testId) || 0, paperId: Number(paper.paperId) || 0,
      paperScore: s.full, evalScore: Math.round(s.earned * 10) / 10,
      evalScoreDetail: JSON.stringify(s.takes), reportContent: '',
      resultContent: JSON.stringify(s.sections), answer: JSON.stringify(answers)
    }).then(function() { scoreKept = true; })).then(function() {
      if (takesKept) return;
      return T.holdTakes(t).then(function() {
        return zav.query('Exam.SavePqbkScore', {
          resultUuid: '', objId: Number(paper.testId) || 0, unitId: Number(paper.paperId) || 0,
          unitType: Number(paper.unitType) || 0, actionType: 0,
          score: Math.round(s.percent * 10) / 10, state: 1, fileNo: 0, sendData: takeList()});
      }).then(function(uuid) {
        if (!uuid) throw {message: ''};
        takesKept = true;
      });
    }).then(function() {
      setText('status', '成绩已保存', 'success-text');
      document.documentElement.dataset.kept = '1';
      setText('upload-status', '正在上传…');
      return zav.request('SyncResultList', 0).then(function(reply) {
        setText('upload-status', reply[0] === true ? '已上传' : '上传失败，稍后会再次上传');
      }, function() { setText('upload-status', '网络连接失败，稍后会再次上传'); });
    }, function() {
      setText('status', scoreKept ? '成绩已保存，录音保存失败，请重试' : '成绩保存失败，请重试',
              'error-text');
      $('keep-again').hidden = false;
    });
  }

  function finish() {
    var s = summary();
    window.zavPqbkReport = s;
    if (showResult) {
      $('score-label').hidden = false;
      $('test-score').textContent = points(s.earned) + ' / ' + points(s.full);
      $('test-score').className = 'score ' + zav.scoreClass(s.percent);
    }
    t.scored.forEach(function(rec) { rec.mine.disabled = !rec.wav; });
    [['show-answer', paper.answerUrl], ['show-report', 'pop_pqbk_report.tpl'],
     ['show-paper-report', paper.reportUrl]].forEach(function(pair) {
      if (pair[1]) $(pair[0]).hidden = false;
    });
    // A trial is practice: its score is shown, not kept.
    if (trial) return setText('status', '试考结束，成绩不保存', 'muted');
    keep();
  }

  // Leaving a running paper: once allowed (and remembered), then refused; a trial may leave.
  var leave = $('leave-dialog'), leaveThen = null;
  function hideLeave() {
    leave.hidden = true;
    leaveThen = null;
  }
  window.zavConfirmClose = function(close) {
    if (run.state() !== 'running') return false;
    if (!leave.hidden) return true;
    $('leave-ok').hidden = exitRule === 'used';
    setText('leave-text', exitRule === 'once'
        ? '考试中途只允许退出一次。退出后本次作答不会保存，再次进入后将不能再退出。确定退出吗？'
        : exitRule === 'used' ? '本场考试已经退出过一次，不能再次退出，请完成考试。'
                              : '退出后本次作答不会保存。确定退出吗？');
    leaveThen = function() {
      run.stop();
      if (exitRule !== 'once') return close();
      zav.query('Exam.AlreadyOnceExitTest', {
        testId: Number(paper.testId) || 0, paperId: Number(paper.paperId) || 0
      }).then(close, close);
    };
    leave.hidden = false;
    $('leave-cancel').focus();
    return true;
  };
  $('leave-ok').addEventListener('click', function() {
    var then = leaveThen;
    hideLeave();
    if (then) then();
  });
  $('leave-cancel').addEventListener('click', hideLeave);

  // The answer and report pages beside the paper.
  var answers = T.answerDialog(function(address) {
    if (address === 'pop_pqbk_report.tpl') return address;
    var s = window.zavPqbkReport;
    return 'pop_pqbk_answer.tpl?caller=pqbk&testId=' + encodeURIComponent(paper.testId) +
        '&paperId=' + encodeURIComponent(paper.paperId) + '&unitType=' +
        encodeURIComponent(paper.unitType) + '&url=' + T.queryAddress(address) + '&result=' +
        (s && showResult ? points(s.earned) : '');
  });
  [['show-answer', paper.answerUrl], ['show-report', 'pop_pqbk_report.tpl'],
   ['show-paper-report', paper.reportUrl]].forEach(function(pair) {
    var button = $(pair[0]);
    if (button && pair[1]) button.addEventListener('click', function() { answers.open(pair[1]); });
  });

  document.addEventListener('keydown', function(e) {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    e.preventDefault();
    if (!$('tip-dialog').hidden) return;
    if (!leave.hidden) return hideLeave();
    if (answers.isOpen()) return answers.close();
    var shell = zav.shell();
    if (shell) shell.close();
  });

  if ($('test-error')) {
    document.documentElement.dataset.ready = '1';
    return;
  }
  run.build('模拟考试');
  $('mic-test').addEventListener('click', function() {
    $('start').disabled = true;
    T.checkMicrophone($('mic-test'), $('mic-level'), $('mic-status'), function(heard) {
      if (heard) setText('mic-status', '麦克风正常，可以开始考试', 'success-text');
      $('start').disabled = !heard;
    });
  });
  $('start').addEventListener('click', start);
  $('keep-again').addEventListener('click', keep);
  // A paper without recordings needs no microphone.
  if (!t.scored.length) {
    setText('mic-status', '本试卷没有需要录音的试题', 'muted');
    $('start').disabled = false;
  }
  if (sound.available) sound.load().catch(function() {});

  if (showTip) {
    $('tip-dialog').hidden = false;
    $('tip-ok').focus();
    $('tip-ok').addEventListener('click', function() {
      $('tip-dialog').hidden = true;
      // Shown once: the acknowledgement is kept for every later paper.
      zav.query('Exam.AlreadyShowPqbkOperationTip', {}).catch(function() {});
    });
  }
  document.documentElement.dataset.ready = '1';
})();
