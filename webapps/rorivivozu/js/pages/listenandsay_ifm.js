// Listen and say, for the words of one unit (and for the one word of level 2): "听" plays
// the word, "说" records the learner, saves the recording and has it scored; once every
// word has a score the unit's result is kept and sent to the service through the training
// kit's submission. A word's recording has one name per unit and word, so a unit opened again
// finds the takes still on disk; the unit frame asks before closing or leaving would drop
// scores not yet submitted. Its sounds play through the training kit (training_kit.js) too.
(function() {
  'use strict';
  var $ = zav.$;
  var kit = zav.training;
  var unit = $('unit').dataset;
  var data = zav.data('unit-data') || {};
  var items = (data.xml && Array.isArray(data.xml.items)) ? data.xml.items : [];
  var busy = false;
  var kListenAndSay = 1;  // the action a listen-and-say result is kept under
  // Only the unit frame submits; level 2 carries a hidden bar and keeps nothing.
  var submits = !$('submit').hidden;
  var scores = new Map();  // item -> its score in this visit
  var unsubmitted = false;  // a score came after the last submission that went through
  var takesScored = 0;  // counts the scores, so a submission knows whether one came since
  var submitting = false;

  var setText = kit.setText;

  var playable = kit.playable, play = kit.play;

  function itemOf(word) {
    var id = Number(word.dataset.wordId);
    for (var i = 0; i < items.length; i++) if (Number(items[i].itemId) === id) return items[i];
    // Level 2 names its one word's play address on the word itself.
    if (word.dataset.playUrl === undefined) return null;
    var item = {itemId: id, playUrl: word.dataset.playUrl, itemWavUrl: '', itemScore: 0};
    items.push(item);
    return item;
  }

  // The recording of a word: one plain file name per task (0 outside one), unit and word,
  // so that a new take replaces the last one and a reopened unit finds it.
  function recordingName(word, item) {
    var part = function(v) {
      v = Number(v);
      return Number.isSafeInteger(v) ? String(v) : '0';
    };
    return ['ls', part(unit.objId), part(unit.unitType), part(unit.unitId),
            part(item ? item.itemId : word.dataset.wordId)].join('_');
  }

  // The seconds a learner gets to say a text: more for longer texts.
  function recordSeconds(text) {
    return Math.min(20, 3 + Math.ceil(String(text).length / 6));
  }

  var showScore = kit.showScore;

  // An evaluation reply is [score, detail, error]: the score a text with one decimal, the
  // error empty on success (a silent recording names its reason there).
  function readScore(args) {
    if (args[2]) throw {message: String(args[2])};
    var n = Number.parseFloat(args[0]);
    return isFinite(n) && n >= 0 && n <= 100 ? n : null;
  }

  function takeScore(word, item, score) {
    if (item) {
      item.itemScore = score;
      scores.set(item, score);
    }
    showScore(word.querySelector('.score'), score);
    unsubmitted = submits;
    takesScored++;
    setText('status', '', 'muted');
    setText('upload-status', '');
    updateUnitScore();
  }

  function record(word) {
    if (busy) return;
    var item = itemOf(word);
    var text = word.querySelector('.learner').textContent;
    var error = word.querySelector('.error-text'), level = word.querySelector('.level');
    var fill = level.firstElementChild;
    var name = recordingName(word, item);
    // The learner's voice, not the word's sound, goes into the take.
    kit.stop();
    busy = true;
    zav.showError(error, '');
    level.hidden = false;
    var finish = function(message) {
      busy = false;
      level.hidden = true;
      if (message) zav.showError(error, message);
    };
    var recording = zav.listen('Recording', function(args) {
      var status = args[0];
      if (status === 'ZAV_DECIBEL') {
        fill.style.width = zav.percent(args[3]) + '%';
        return;
      }
      recording.stop();
      if (status !== 'ZAV_OK') return finish('录音失败，请检查麦克风');
      zav.request('RecordSave', String(args[4]), Number(args[6]) || 16000, name)
          .then(function(saved) {
            if (saved[0] !== 'ZAV_OK') throw {message: '录音保存失败'};
            if (item) item.itemWavUrl = '../temp/' + name + '.wav';
            word.querySelector('.mine').disabled = false;
            parent.postMessage({kind: 'zav-recording', unitId: unit.unitId,
                                unitType: unit.unitType, wav: name + '.wav'}, location.origin);
            return zav.request('SpeechEval', JSON.stringify({
              wavName: name, refText: text, fullMark: 100,
              unitType: unit.unitType, unitId: unit.unitId}));
          })
          .then(function(reply) {
            var score = readScore(reply);
            if (score === null)
              throw {message: (typeof reply[2] === 'string' && reply[2]) || '评测失败，请重试'};
            finish('');
            takeScore(word, item, score);
          })
          .catch(function(e) { finish(zav.errorText(e, '评测失败，请重试')); });
    });
    recording.sendPlain(recordSeconds(text), recording.key);
  }

  function scoredItems() {
    return items.filter(function(item) { return scores.has(item); });
  }

  // The unit's score of this visit, and why "提交成绩" waits while it does.
  function updateUnitScore() {
    var scored = scoredItems();
    var missing = items.length - scored.length;
    $('submit').disabled = submitting || items.length === 0 || missing > 0;
    setText('submit-hint', submitting || items.length === 0 || missing === 0 ? '' :
            '还有 ' + missing + ' 个单词未评分，全部评分后可提交');
    if (!scored.length) return;
    var sum = scored.reduce(function(s, item) { return s + scores.get(item); }, 0);
    showScore($('unit-score'), kit.keptScore(sum / scored.length));
    setText('score-label', '本单元得分');
  }

  // Keeps the unit's result, then has every pending result sent to the service.
  function submit() {
    var scored = scoredItems();
    if (!scored.length || scored.length < items.length || submitting) return;
    var score = scored.reduce(function(s, item) { return s + scores.get(item); }, 0) /
                scored.length;
    var sent = takesScored;
    submitting = true;
    updateUnitScore();
    setText('upload-status', '');
    // The browser keeps the result: the page's own process holds no user database.
    kit.submitShown({
      uuid: unit.resultUuid, objId: unit.objId, unitId: unit.unitId, unitType: unit.unitType,
      actionType: kListenAndSay, score: score,
      onKept: function(uuid) {
        unit.resultUuid = uuid;
        unsubmitted = takesScored !== sent;
      }
    }, function() {
      submitting = false;
      updateUnitScore();
    });
  }

  // Closing or leaving drops this visit's scores: with some not submitted, the user decides.
  var leave = kit.leaveGuard(function() { return unsubmitted; });

  function goUnit(link) {
    var id = Number(link.dataset.unit);
    if (!id || link.classList.contains('go_hidden')) return;
    var q = new URLSearchParams(location.search);
    q.set('unitId', String(id));
    leave(function() { location.search = q.toString(); });
  }

  // A take of an earlier visit that is still on disk can be heard again.
  function findEarlierTake(word, item) {
    if (!item) return Promise.resolve();
    var address = '../temp/' + recordingName(word, item) + '.wav';
    return kit.readSound(address).then(function() {
      if (item.itemWavUrl) return;
      item.itemWavUrl = address;
      word.querySelector('.mine').disabled = false;
    }, function() {});
  }

  var takes = [];
  document.querySelectorAll('.word').forEach(function(word) {
    var item = itemOf(word);
    var error = word.querySelector('.error-text');
    var listen = word.querySelector('.listen'), mine = word.querySelector('.mine');
    listen.setAttribute('aria-pressed', 'false');
    mine.setAttribute('aria-pressed', 'false');
    listen.addEventListener('click', function() {
      play(item ? playable(item.playUrl) : '', listen, error);
    });
    word.querySelector('.say').addEventListener('click', function() { record(word); });
    mine.addEventListener('click', function() {
      play(item ? item.itemWavUrl : '', mine, error);
    });
    var detail = word.querySelector('.detail');
    if (detail) {
      var q = new URLSearchParams({unitId: unit.unitId, unitType: unit.unitType,
                                   evalState: unit.evalState, wId: word.dataset.wordId});
      // The phonetic frame, the twin of this one, names its own word page.
      detail.href = (unit.level2Page || 'listenandsay_level2_ifm.tpl') + '?' + q.toString();
      detail.addEventListener('click', function(e) {
        e.preventDefault();
        leave(function() { location.href = detail.href; });
      });
    }
    takes.push(findEarlierTake(word, item));
  });
  ['previous', 'next'].forEach(function(id) {
    var link = $(id);
    if (!link) return;
    link.addEventListener('click', function(e) { e.preventDefault(); goUnit(link); });
  });
  $('submit').addEventListener('click', submit);
  updateUnitScore();
  // In a task the unit's last kept result shows until this visit scores a word.
  kit.showLastResult(unit);
  Promise.all(takes).then(function() { document.documentElement.dataset.ready = '1'; });

  // The first word plays as the page opens.
  var first = document.querySelector('.word');
  if (first) {
    var firstItem = itemOf(first);
    play(firstItem ? playable(firstItem.playUrl) : '', first.querySelector('.listen'),
         first.querySelector('.error-text'));
  }
  window.zavListenAndSay = {playable: playable};
})();
