// A timed homework test: its sections and items as a tree, each item with the recordings it
// expects; "听" plays the item's span of the test's sound, "录音" records the learner for
// the recording's time (after a beep when the test asks for one) and has the local engine
// score the take against the item's text. A recording's score earns its share of the item's
// points; once every recording has a score, the test's result (its points as a share of
// what the recordings can earn) can be kept ("Score.SaveEvalScore", action type 0) and sent. The last kept
// result shows until this visit scores; the answer and report pages open beside the test.
(function() {
  'use strict';
  var $ = zav.$;
  var kit = zav.training;
  var T = zav.timedTest;
  var t = T.load('test');
  var test = t.data, items = t.items, scored = t.scored, scores = t.scores;
  var setText = T.setText, points = T.points, recordSeconds = T.recordSeconds;
  var busy = false, unsubmitted = false, submitting = false, takesScored = 0;

  // The test's sound: read once, each item's span played from it; the button that started it
  // shows that it plays until the span ends or fails.
  var sound = T.sound(test.videoUrl), playingButton = null;
  function stopSound() {
    sound.stop();
    if (playingButton) {
      playingButton.classList.remove('playing');
      playingButton.setAttribute('aria-pressed', 'false');
      playingButton.textContent = '听';
      playingButton = null;
    }
  }
  function playSpan(node, button, error) {
    stopSound();
    kit.stop();
    if (!sound.available) return zav.showError(error, '这个测验没有可播放的声音');
    zav.showError(error, '');
    playingButton = button;
    button.classList.add('playing');
    button.setAttribute('aria-pressed', 'true');
    button.textContent = '播放中';
    sound.play(node.stime, node.etime, function() {
      if (playingButton === button) stopSound();
    }).catch(function() {
      if (playingButton !== button) return;
      stopSound();
      zav.showError(error, '没有可播放的声音');
    });
  }

  // One name per task, test and recording, so a new take replaces the last and "我的录音"
  // finds it again on the next visit.
  function recordingName(rec) {
    return kit.recordingName('tt', [test.objId, test.unitType, test.unitId, rec.index]);
  }

  function showRecScore(rec) {
    var score = scores.get(rec.index);
    kit.showScore(rec.scoreNode, score);
    rec.scoreNode.title = '得 ' + points(t.earned(rec)) + ' 分，满分 ' + points(t.shareOf(rec));
    kit.showScore(rec.scheduleScore, score);
    rec.mine.disabled = false;
    T.showItemPoints(t, rec.item);
  }

  // Resolves once the take is scored or has failed (its error shown); a take asked for while
  // another runs is not made.
  function record(rec) {
    if (busy) return Promise.resolve(false);
    busy = true;
    stopSound();
    zav.showError(rec.error, '');
    rec.say.disabled = true;
    return sound.beep(test.playBeep === '1').then(function() {
      return kit.recordAndScore({
        name: recordingName(rec), seconds: recordSeconds(rec), refText: rec.item.name || '',
        unitType: test.unitType, unitId: test.unitId, level: rec.level});
    }).then(function(r) {
      busy = false;
      rec.say.disabled = false;
      rec.wav = r.wav;
      scores.set(rec.index, r.score);
      unsubmitted = true;
      takesScored++;
      showRecScore(rec);
      setText('status', '', 'muted');
      setText('upload-status', '');
      updateScore();
      return true;
    }, function(e) {
      busy = false;
      rec.say.disabled = false;
      zav.showError(rec.error, e.message);
      return false;
    });
  }

  function updateScore() {
    var missing = scored.filter(function(rec) { return !scores.has(rec.index); }).length;
    // Scores already submitted are not offered again until a recording is scored anew.
    $('submit').disabled = submitting || !scored.length || missing > 0 || !unsubmitted;
    setText('submit-hint', submitting || !scored.length || !missing ? '' :
            '还有 ' + missing + ' 个录音未评分，全部评分后可提交');
    if (scores.size) {
      kit.showScore($('test-score'), t.score());
      setText('score-label', '本次得分');
    }
  }

  function submit() {
    if (submitting || !unsubmitted || !scored.length ||
        scored.some(function(r) { return !scores.has(r.index); }))
      return;
    var sent = takesScored;
    submitting = true;
    updateScore();
    setText('upload-status', '');
    kit.submitShown({
      uuid: test.resultUuid, objId: test.objId, unitId: test.unitId, unitType: test.unitType,
      actionType: 0, score: t.score(),
      onKept: function(uuid) {
        test.resultUuid = uuid;
        unsubmitted = takesScored !== sent;
      }
    }, function() {
      submitting = false;
      updateScore();
    });
  }

  // Each item can be heard; each recording is taken on its own 录音 and heard again on 我的录音.
  function buildTree() {
    T.buildTree(t, $('title').textContent, {
      item: function(item, top, error) {
        var listen = T.el('button', 'btn listen', '听');
        listen.type = 'button';
        listen.setAttribute('aria-pressed', 'false');
        listen.addEventListener('click', function() { playSpan(item, listen, error); });
        top.appendChild(listen);
      },
      recording: function(rec, line) {
        var el = T.el;
        rec.level = el('div', 'progress level');
        rec.level.hidden = true;
        rec.level.appendChild(el('span'));
        rec.say = el('button', 'btn primary say', '录音');
        rec.say.type = 'button';
        rec.mine = el('button', 'btn mine', '我的录音');
        rec.mine.type = 'button';
        rec.mine.disabled = true;
        rec.mine.setAttribute('aria-pressed', 'false');
        rec.scoreNode = el('span', 'score');
        rec.say.addEventListener('click', function() { record(rec); });
        rec.mine.addEventListener('click', function() {
          stopSound();
          kit.play(rec.wav || '../temp/' + recordingName(rec) + '.wav', rec.mine, rec.error);
        });
        line.appendChild(rec.say);
        line.appendChild(rec.mine);
        line.appendChild(rec.level);
        line.appendChild(rec.scoreNode);
      }
    });
  }

  // The answer and report pages beside the test, in a dialog of this page.
  var answers = T.answerDialog(function(address) {
    var result = scores.size ? points(t.score()) :
        (test.resultUuid ? points(Number.parseFloat(test.resultScore) || 0) : '');
    return 'pop_tasktest_answer.tpl?caller=tasktest&unitId=' +
        encodeURIComponent(test.unitId) + '&unitType=' + encodeURIComponent(test.unitType) +
        '&mode=' + encodeURIComponent(test.mode) + '&objId=' + encodeURIComponent(test.objId) +
        '&url=' + T.queryAddress(address) + '&result=' + result;
  }, function() {
    stopSound();
    kit.stop();
  });
  [['show-answer', test.answerUrl], ['show-report', test.reportUrl]].forEach(function(pair) {
    var button = $(pair[0]);
    if (!pair[1] || $('test-error')) return;
    button.hidden = false;
    button.addEventListener('click', function() { answers.open(pair[1]); });
  });

  kit.leaveGuard(function() { return unsubmitted; });
  document.addEventListener('keydown', function(e) {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    e.preventDefault();
    if (answers.isOpen()) return answers.close();
    var shell = zav.shell();
    if (shell) shell.close();
  });

  buildTree();
  T.buildSchedule(t);
  T.buildProposals(t);
  $('submit').addEventListener('click', submit);
  updateScore();
  if (!scored.length) $('submit').hidden = true;
  var last = Number.parseFloat(test.resultScore);
  if (test.resultUuid && isFinite(last)) {
    kit.showScore($('test-score'), last);
    setText('score-label', '上次提交的成绩');
  } else {
    setText('score-label', '还没有成绩');
  }

  // A page that runs the test on a schedule takes each recording through here.
  zav.timedTestPage = {recordings: scored, record: record, stopSound: stopSound};

  // Takes of an earlier visit still on disk can be heard again.
  Promise.all(scored.map(function(rec) {
    return kit.readSound('../temp/' + recordingName(rec) + '.wav').then(function() {
      rec.mine.disabled = false;
    }, function() {});
  })).then(function() { document.documentElement.dataset.ready = '1'; });
})();
