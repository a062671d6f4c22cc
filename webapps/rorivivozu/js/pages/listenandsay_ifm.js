// Listen and say, for the words of one unit (and for the one word of level 2): "听" plays
// the word, "说" records the learner, saves the recording and has it scored; once every
// word has a score the unit's result is kept with app.saveEvalScore, and "JsExt.SyncResultList"
// sends it to the service (the request that uploads every result not yet accepted).
(function() {
  'use strict';
  var $ = zav.$;
  var unit = $('unit').dataset;
  var data = zav.data('unit-data') || {};
  var items = (data.xml && Array.isArray(data.xml.items)) ? data.xml.items : [];
  var player = new Audio();
  var busy = false;
  var kListenAndSay = 1;  // the action a listen-and-say result is kept under

  // The download keeps every MP3 of a unit as a WAV beside it: the last four characters of a
  // name holding ".mp3" become ".wav".
  function playable(address) {
    address = String(address || '');
    var name = address.slice(address.lastIndexOf('/') + 1);
    if (name.length > 4 && (name.indexOf('.mp3') >= 0 || name.indexOf('.MP3') >= 0))
      return address.slice(0, address.length - 4) + '.wav';
    return address;
  }

  function itemOf(word) {
    var id = Number(word.dataset.wordId);
    for (var i = 0; i < items.length; i++) if (Number(items[i].itemId) === id) return items[i];
    // Level 2 names its one word's play address on the word itself.
    if (word.dataset.playUrl === undefined) return null;
    var item = {itemId: id, playUrl: word.dataset.playUrl, itemWavUrl: '', itemScore: 0};
    items.push(item);
    return item;
  }

  function play(address) {
    if (!address) return Promise.resolve();
    player.src = address;
    return player.play().catch(function() {});
  }

  // The seconds a learner gets to say a text: more for longer texts.
  function recordSeconds(text) {
    return Math.min(20, 3 + Math.ceil(String(text).length / 6));
  }

  function showScore(node, score) {
    node.textContent = String(Math.round(score));
    node.className = 'score ' + zav.scoreClass(score);
  }

  // An evaluation reply is [score, detail, error]: the score a text with one decimal, the
  // error empty on success (a silent recording names its reason there).
  function readScore(args) {
    if (args[2]) throw {message: String(args[2])};
    var n = Number.parseFloat(args[0]);
    return isFinite(n) && n >= 0 && n <= 100 ? n : null;
  }

  function record(word) {
    if (busy) return;
    var item = itemOf(word);
    var text = word.querySelector('.learner').textContent;
    var error = word.querySelector('.error-text'), level = word.querySelector('.level');
    var fill = level.firstElementChild;
    var name = '';
    try { name = app.createUuid(); } catch (e) { name = ''; }
    if (!name) { zav.showError(error, '录音不可用'); return; }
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
            if (item) item.itemScore = score;
            showScore(word.querySelector('.score'), score);
            finish('');
            updateUnitScore();
          })
          .catch(function(e) { finish(zav.errorText(e, '评测失败，请重试')); });
    });
    recording.sendPlain(recordSeconds(text), recording.key);
  }

  function scoredItems() {
    return items.filter(function(item) { return item.itemWavUrl && isFinite(item.itemScore); });
  }

  function updateUnitScore() {
    var scored = scoredItems();
    $('submit').disabled = items.length === 0 || scored.length < items.length;
    if (!scored.length) return;
    var sum = scored.reduce(function(s, item) { return s + Number(item.itemScore); }, 0);
    showScore($('unit-score'), sum / scored.length);
  }

  // Keeps the unit's result, then has every pending result sent to the service.
  function submit() {
    var scored = scoredItems();
    if (!scored.length) return;
    var score = scored.reduce(function(s, item) { return s + Number(item.itemScore); }, 0) /
                scored.length;
    var uuid = unit.resultUuid || '';
    try { if (!uuid) uuid = app.createUuid(); } catch (e) { uuid = ''; }
    var failed = function() { $('status').textContent = '成绩保存失败，请重试'; };
    if (!uuid) return failed();
    // The browser keeps the result: the page's own process holds no user database.
    $('submit').disabled = true;
    zav.query('Score.SaveEvalScore', {
      resultUuid: uuid, objId: Number(unit.objId) || 0, unitId: Number(unit.unitId) || 0,
      unitType: Number(unit.unitType) || 0, actionType: kListenAndSay,
      score: Math.round(score * 10) / 10, state: 1, fileNo: 0
    }).then(function(kept) {
      if (!kept) throw {message: ''};
      unit.resultUuid = uuid;
      $('status').textContent = '正在上传…';
      return zav.request('SyncResultList', 0)
          .then(function(reply) {
            $('status').textContent = reply[0] === true ? '成绩已上传' : '上传失败，稍后会再次上传';
          }, function() { $('status').textContent = '网络连接失败，稍后会再次上传'; });
    }).catch(failed).then(function() { $('submit').disabled = false; });
  }

  function goUnit(link) {
    var id = Number(link.dataset.unit);
    if (!id || link.classList.contains('go_hidden')) return;
    var q = new URLSearchParams(location.search);
    q.set('unitId', String(id));
    location.search = q.toString();
  }

  document.querySelectorAll('.word').forEach(function(word) {
    var item = itemOf(word);
    var address = item ? playable(item.playUrl) : '';
    var listen = word.querySelector('.listen');
    listen.disabled = !address;
    listen.addEventListener('click', function() { play(address); });
    word.querySelector('.say').addEventListener('click', function() { record(word); });
    word.querySelector('.mine').addEventListener('click', function() {
      if (item && item.itemWavUrl) play(item.itemWavUrl);
    });
    var detail = word.querySelector('.detail');
    if (detail) {
      var q = new URLSearchParams({unitId: unit.unitId, unitType: unit.unitType,
                                   evalState: unit.evalState, wId: word.dataset.wordId});
      detail.href = 'listenandsay_level2_ifm.tpl?' + q.toString();
    }
  });
  ['previous', 'next'].forEach(function(id) {
    var link = $(id);
    if (!link) return;
    link.addEventListener('click', function(e) { e.preventDefault(); goUnit(link); });
  });
  $('submit').addEventListener('click', submit);
  if (Number(unit.resultScore) > 0) showScore($('unit-score'), Number(unit.resultScore));

  // The first word plays as the page opens.
  var first = document.querySelector('.word');
  if (first) {
    var firstItem = itemOf(first);
    if (firstItem) play(playable(firstItem.playUrl));
  }
  window.zavListenAndSay = {playable: playable, player: player};
})();
