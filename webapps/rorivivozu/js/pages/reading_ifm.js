// Text reading and recitation of one unit, clause by clause (and the one clause of level 2):
// "听" plays the clause, "说" records the learner for the clause's recording time and has
// the take scored against the clause's sentence; the clause shows its score and each of its
// words its own score in colour. Once every clause has a score the unit's result is kept
// ("Score.SaveEvalScore") and sent ("JsExt.SyncResultList"). "逐句练习" opens level 2 of the
// clause over the frame; a score taken there counts for the clause. In recitation the text
// stays hidden until the learner shows it. A contest's reading keeps its result under the
// contest's ids (the negated stage, the activity, the resource group and the resource), and
// a stage that shows no scores hides them.
(function() {
  'use strict';
  var $ = zav.$;
  var kit = zav.training;
  var unit = $('unit').dataset;
  var data = zav.data('unit-data') || {};
  var items = (data.xml && Array.isArray(data.xml.items)) ? data.xml.items : [];
  var single = unit.single === '1';  // level 2: one clause, nothing kept here
  // The recitation frames are the reading frame's twins under their own names.
  var recite = /recite_ifm\.tpl$/.test(location.pathname);
  var actionType = recite ? 2 : 1;
  var contest = unit.contest === '1';
  // What the result is kept under, and what names the text among its level 2 scores.
  var resultKey = contest ?
      {objId: -(Number(unit.stageId) || 0), unitId: unit.activityId, unitType: unit.resGroupId} :
      {objId: unit.objId, unitId: unit.unitId, unitType: unit.unitType};
  if (contest) actionType = Number(unit.resId) || 0;
  var textKey = contest ? unit.resId : unit.unitId;
  var busy = false;
  var scores = new Map();  // clause id -> its score in this visit
  var unsubmitted = false, submitting = false, takesScored = 0;

  var setText = kit.setText;

  function itemOf(clause) {
    var id = Number(clause.dataset.clauseId);
    for (var i = 0; i < items.length; i++) if (Number(items[i].itemId) === id) return items[i];
    // Level 2 names its clause's sound, sentence and time on the clause itself.
    if (clause.dataset.playUrl === undefined) return null;
    var item = {itemId: id, playUrl: clause.dataset.playUrl, refText: clause.dataset.refText,
                itemRecTime: Number(clause.dataset.recordTime) || 3};
    items.push(item);
    return item;
  }

  function clauseById(id) {
    var all = document.querySelectorAll('.clause');
    for (var i = 0; i < all.length; i++) if (Number(all[i].dataset.clauseId) === id) return all[i];
    return null;
  }

  // The recording of a clause: one name per task, unit and clause, shared with level 2, so a
  // new take replaces the last and "我的录音" finds it again.
  function recordingName(clause) {
    if (contest)
      return kit.recordingName('zr', [unit.stageId, unit.activityId, unit.resGroupId, unit.resId,
                                      clause.dataset.clauseId]);
    return kit.recordingName(recite ? 'rc' : 'rd', [unit.objId, unit.unitType, unit.unitId,
                                                     clause.dataset.clauseId]);
  }

  // A score of this frame or of its level 2 for clause `id`.
  function takeScore(id, score, words) {
    var clause = clauseById(id);
    if (!clause) return;
    scores.set(id, score);
    kit.showScore(clause.querySelector('.score'), score);
    kit.colourWords(clause.querySelector('.clause-text'), words || []);
    clause.querySelector('.mine').disabled = false;
    unsubmitted = !single;
    takesScored++;
    setText('status', '', 'muted');
    setText('upload-status', '');
    updateUnitScore();
  }

  function record(clause) {
    if (busy) return;
    var item = itemOf(clause);
    var error = clause.querySelector('.error-text');
    var name = recordingName(clause);
    busy = true;
    zav.showError(error, '');
    kit.recordAndScore({
      name: name, seconds: (item && Number(item.itemRecTime)) || Number(unit.recordTime) || 3,
      refText: (item && item.refText) || clause.querySelector('.clause-text').textContent,
      unitType: resultKey.unitType, unitId: resultKey.unitId,
      level: clause.querySelector('.level')
    }).then(function(r) {
      busy = false;
      if (item) item.itemWavUrl = r.wav;
      var id = Number(clause.dataset.clauseId);
      takeScore(id, r.score, r.words);
      parent.postMessage({kind: 'zav-recording', unitId: resultKey.unitId,
                          unitType: resultKey.unitType,
                          wav: name + '.wav'}, location.origin);
      // Level 2 inside a unit frame gives the frame its score.
      if (single) {
        for (var w = window.parent; w; w = w.parent) {
          try {
            if (w.zavReadingHost) w.zavReadingHost.clauseScored(textKey, id, r.score, r.words);
          } catch (e) {}
          if (w === w.parent) break;
        }
      }
    }, function(e) {
      busy = false;
      zav.showError(error, e.message);
    });
  }

  function clauseIds() {
    var ids = [];
    document.querySelectorAll('.clause').forEach(function(c) {
      ids.push(Number(c.dataset.clauseId));
    });
    return ids;
  }

  function updateUnitScore() {
    if (single) return;
    var ids = clauseIds();
    var scored = ids.filter(function(id) { return scores.has(id); });
    var missing = ids.length - scored.length;
    $('submit').disabled = submitting || !ids.length || missing > 0;
    setText('submit-hint', submitting || !ids.length || !missing ? '' :
            '还有 ' + missing + ' 句未评分，全部评分后可提交');
    if (!scored.length) return;
    var sum = scored.reduce(function(s, id) { return s + scores.get(id); }, 0);
    kit.showScore($('unit-score'), kit.keptScore(sum / scored.length));
    setText('score-label', contest ? '本篇得分' : '本单元得分');
  }

  function submit() {
    var ids = clauseIds();
    if (submitting || !ids.length || ids.some(function(id) { return !scores.has(id); })) return;
    var score = ids.reduce(function(s, id) { return s + scores.get(id); }, 0) / ids.length;
    var sent = takesScored;
    submitting = true;
    updateUnitScore();
    setText('upload-status', '');
    kit.submitShown({
      uuid: unit.resultUuid, objId: resultKey.objId, unitId: resultKey.unitId,
      unitType: resultKey.unitType, actionType: actionType, score: score,
      onKept: function(uuid) {
        unit.resultUuid = uuid;
        unsubmitted = takesScored !== sent;
      }
    }, function() {
      submitting = false;
      updateUnitScore();
    });
  }

  var leave = single ? function(go) { go(); } : kit.leaveGuard(function() { return unsubmitted; });

  // Level 2 over the frame: its page in a dialog of its own, closed by its button or Esc.
  var level2 = $('level2-dialog');
  function closeLevel2() {
    if (!level2 || level2.hidden) return;
    level2.hidden = true;
    $('level2-frame').src = 'about:blank';
  }
  function openLevel2(clause) {
    kit.stop();
    level2.hidden = false;
    $('level2-close').focus();
    if (contest) {
      $('level2-frame').src = 'zvdsreading_level2.tpl?' + new URLSearchParams({
        caller: 'zvdsreading', fileId: unit.fileId, cId: clause.dataset.clauseId,
        stageId: unit.stageId, activityId: unit.activityId, resGroupId: unit.resGroupId,
        resId: unit.resId, uploadAudio: unit.uploadAudio, showScore: unit.showScore}).toString();
      return;
    }
    var q = new URLSearchParams({
      caller: 'reading', unitId: unit.unitId, unitType: unit.unitType, objId: unit.objId,
      bookType: unit.bookType, bookId: unit.bookId, lessonId: unit.lessonId,
      cId: clause.dataset.clauseId, evalState: unit.evalState,
      integralType: unit.integralType});
    $('level2-frame').src = 'reading_level2.tpl?' + q.toString();
  }
  if (!single) {
    window.zavReadingHost = {
      clauseScored: function(unitId, id, score, words) {
        if (String(unitId) !== String(textKey)) return;
        takeScore(Number(id), Number(score), words);
      },
      close: closeLevel2
    };
  }
  if (level2) {
    $('level2-close').addEventListener('click', closeLevel2);
    level2.addEventListener('keydown', function(e) {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      e.stopPropagation();
      closeLevel2();
    });
  }
  // Esc in level 2 closes the dialog it sits in; else (and in the unit frame) the popup.
  document.addEventListener('keydown', function(e) {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    e.preventDefault();
    if (level2 && !level2.hidden) return closeLevel2();
    for (var w = window.parent; single && w; w = w.parent) {
      try {
        if (w.zavReadingHost) return w.zavReadingHost.close();
      } catch (err) {}
      if (w === w.parent) break;
    }
    var shell = zav.shell();
    if (shell) shell.close();
  });

  // A take of an earlier visit still on disk can be heard again.
  function findEarlierTake(clause, item) {
    var address = '../temp/' + recordingName(clause) + '.wav';
    return kit.readSound(address).then(function() {
      if (item && !item.itemWavUrl) item.itemWavUrl = address;
      clause.querySelector('.mine').disabled = false;
    }, function() {});
  }

  var takes = [];
  document.querySelectorAll('.clause').forEach(function(clause) {
    var item = itemOf(clause);
    var error = clause.querySelector('.error-text');
    var listen = clause.querySelector('.listen'), mine = clause.querySelector('.mine');
    listen.setAttribute('aria-pressed', 'false');
    mine.setAttribute('aria-pressed', 'false');
    listen.addEventListener('click', function() {
      kit.play(item ? kit.playable(item.playUrl) : '', listen, error);
    });
    clause.querySelector('.say').addEventListener('click', function() { record(clause); });
    mine.addEventListener('click', function() {
      kit.play(item && item.itemWavUrl ? item.itemWavUrl : '../temp/' + recordingName(clause) +
               '.wav', mine, error);
    });
    var show = clause.querySelector('.show-text');
    if (show && !recite) show.remove();
    if (show && recite) {
      clause.classList.add('text-hidden');
      show.addEventListener('click', function() {
        var hidden = clause.classList.toggle('text-hidden');
        show.textContent = hidden ? '显示原文' : '隐藏原文';
        show.setAttribute('aria-pressed', hidden ? 'false' : 'true');
      });
    }
    var detail = clause.querySelector('.detail');
    if (detail && level2) {
      detail.addEventListener('click', function() { openLevel2(clause); });
    }
    takes.push(findEarlierTake(clause, item));
  });

  // Neighbouring units (the unit frame) and clauses (level 2) open in the same frame.
  document.querySelectorAll('[data-go]').forEach(function(link) {
    link.addEventListener('click', function(e) {
      e.preventDefault();
      if (link.classList.contains('go_hidden')) return;
      var q = new URLSearchParams(location.search);
      q.set(link.dataset.go, link.dataset.to);
      leave(function() { location.search = q.toString(); });
    });
  });
  if (contest && unit.showScore === '0') $('unit').classList.add('scores-hidden');
  if (!single) {
    $('submit').addEventListener('click', submit);
    updateUnitScore();
    // In a task the unit's last kept result shows until this visit scores a clause.
    kit.showLastResult(unit);
  }
  Promise.all(takes).then(function() { document.documentElement.dataset.ready = '1'; });
})();
