// Word dictation of one unit (the frame, and level 2 with the words in the order the page
// was given): "听" plays the word, the learner types its spelling and "检查" (or Enter)
// marks it right or wrong, showing the word when it was wrong. Once every word is checked
// the unit's result (the share of right words) is kept under the dictation action and sent.
(function() {
  'use strict';
  var $ = zav.$;
  var kit = zav.training;
  var page = $('unit');
  var unit = page.dataset;
  var data = zav.data('unit-data') || {};
  var items = (data.xml && Array.isArray(data.xml.items)) ? data.xml.items : [];
  var kDictation = 2;  // the action a dictation result is kept under
  var query = new URLSearchParams(location.search);
  // Level 2 knows its unit from its address.
  if (unit.shuffled === '1') {
    unit.unitId = query.get('unitId') || '';
    unit.unitType = query.get('unitType') || '';
    unit.objId = query.get('objId') || '0';
  }
  var marks = new Map();  // word id -> 100 when right, 0 when wrong
  var unsubmitted = false, submitting = false, checks = 0;

  var setText = kit.setText;

  // Spellings compare without case and outer or doubled blanks.
  function normal(text) {
    return String(text || '').trim().replace(/\s+/g, ' ').toLowerCase();
  }

  function itemOf(word) {
    var id = Number(word.dataset.wordId);
    for (var i = 0; i < items.length; i++) if (Number(items[i].itemId) === id) return items[i];
    return null;
  }

  function check(word) {
    var input = word.querySelector('.answer');
    var answer = word.dataset.answer;
    if (!normal(input.value)) {
      zav.showError(word.querySelector('.error-text'), '请先输入拼写');
      input.focus();
      return;
    }
    zav.showError(word.querySelector('.error-text'), '');
    var right = normal(input.value) === normal(answer);
    word.classList.toggle('right', right);
    word.classList.toggle('wrong', !right);
    word.querySelector('.mark').textContent = right ? '✓ 正确' : '✗ 错误';
    word.querySelector('.correct').textContent = right ? '' : '正确拼写：' + answer;
    marks.set(Number(word.dataset.wordId), right ? 100 : 0);
    unsubmitted = true;
    checks++;
    setText('status', '', 'muted');
    setText('upload-status', '');
    update();
  }

  function words() { return Array.prototype.slice.call(document.querySelectorAll('.dictation-word')); }

  function update() {
    var all = words();
    var done = all.filter(function(w) { return marks.has(Number(w.dataset.wordId)); });
    var missing = all.length - done.length;
    $('submit').disabled = submitting || !all.length || missing > 0;
    setText('submit-hint', submitting || !all.length || !missing ? '' :
            '还有 ' + missing + ' 个单词未检查，全部检查后可提交');
    if (!done.length) return;
    var sum = done.reduce(function(s, w) { return s + marks.get(Number(w.dataset.wordId)); }, 0);
    kit.showScore($('unit-score'), sum / done.length);
    setText('score-label', '本单元得分');
  }

  function submit() {
    var all = words();
    if (submitting || !all.length || all.some(function(w) {
      return !marks.has(Number(w.dataset.wordId));
    })) return;
    var score = all.reduce(function(s, w) { return s + marks.get(Number(w.dataset.wordId)); }, 0) /
                all.length;
    var sent = checks;
    submitting = true;
    update();
    kit.submitShown({
      uuid: unit.resultUuid, objId: unit.objId, unitId: unit.unitId, unitType: unit.unitType,
      actionType: kDictation, score: score,
      onKept: function(uuid) {
        unit.resultUuid = uuid;
        unsubmitted = checks !== sent;
      }
    }, function() {
      submitting = false;
      update();
    });
  }

  // Level 2 builds its cards in the order of its data; every text goes in as text.
  if (unit.shuffled === '1') {
    var list = $('words'), card = $('word-card');
    items.forEach(function(item, i) {
      var word = card.content.firstElementChild.cloneNode(true);
      word.dataset.wordId = String(Number(item.itemId) || 0);
      word.dataset.answer = String(item.content || '');
      word.dataset.note = String(item.annotate || '');
      word.dataset.position = String(i + 1);
      list.appendChild(word);
    });
    $('no-words').hidden = items.length > 0;
  }

  words().forEach(function(word, i) {
    var note = word.querySelector('.note');
    var text = (i + 1) + '. ' + (word.dataset.note || '');
    note.textContent = text;
    note.title = text;
    var listen = word.querySelector('.listen');
    var item = itemOf(word);
    listen.setAttribute('aria-pressed', 'false');
    listen.addEventListener('click', function() {
      kit.play(item ? kit.playable(item.playUrl) : '', listen, word.querySelector('.error-text'));
    });
    word.querySelector('.check').addEventListener('click', function() { check(word); });
    word.querySelector('.answer').addEventListener('keydown', function(e) {
      if (e.key !== 'Enter') return;
      e.preventDefault();
      check(word);
    });
  });

  var leave = kit.leaveGuard(function() { return unsubmitted; });
  document.querySelectorAll('[data-go]').forEach(function(link) {
    link.addEventListener('click', function(e) {
      e.preventDefault();
      if (link.classList.contains('go_hidden')) return;
      var q = new URLSearchParams(location.search);
      q.set(link.dataset.go, link.dataset.to);
      leave(function() { location.search = q.toString(); });
    });
  });
  var back = $('back');
  if (back) {
    back.addEventListener('click', function(e) {
      e.preventDefault();
      leave(function() { history.back(); });
    });
  }
  document.addEventListener('keydown', function(e) {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    var shell = zav.shell();
    if (!shell) return;
    e.preventDefault();
    shell.close();
  });
  $('submit').addEventListener('click', submit);
  update();
  // In a task the unit's last kept result shows until this visit checks a word.
  kit.showLastResult(unit);
  // The first word plays as the page opens.
  var first = words()[0];
  if (first) {
    var firstItem = itemOf(first);
    kit.play(firstItem ? kit.playable(firstItem.playUrl) : '', first.querySelector('.listen'),
             first.querySelector('.error-text'));
  }
  document.documentElement.dataset.ready = '1';
})();
