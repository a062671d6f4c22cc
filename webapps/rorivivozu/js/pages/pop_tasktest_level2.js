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
  var test = $('test').dataset;
  var nodes = zav.data('test-nodes') || [];
  var recordings = zav.data('test-recordings') || [];
  var sections = zav.data('test-sections') || [];
  var proposals = zav.data('test-proposals') || [];
  if (!Array.isArray(nodes)) nodes = [];
  if (!Array.isArray(recordings)) recordings = [];
  if (!Array.isArray(sections)) sections = [];
  if (!Array.isArray(proposals)) proposals = [];
  var scores = new Map();  // recording index -> its score 0..100 in this visit
  var busy = false, unsubmitted = false, submitting = false, takesScored = 0;

  function setText(id, text, className) {
    var node = $(id);
    if (!node) return;
    node.textContent = text;
    if (className !== undefined) node.className = className;
  }
  function el(tag, className, text) {
    var node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }
  function clock(seconds) {
    seconds = Number(seconds);
    if (!Number.isFinite(seconds) || seconds < 0) return '—';
    var m = Math.floor(seconds / 60), s = Math.floor(seconds % 60);
    return m + ':' + (s < 10 ? '0' : '') + s;
  }
  function span(node) {
    if (!(Number(node.stime) >= 0) && !(Number(node.etime) >= 0)) return '—';
    return clock(node.stime) + ' – ' + clock(node.etime);
  }
  function points(value) { return (Math.round(value * 10) / 10).toFixed(1); }

  // How long a recording lasts: its span in the schedule, within 1 to 60 seconds; 5 when the
  // schedule gives none.
  function recordSeconds(rec) {
    var length = Number(rec.etime) - Number(rec.stime);
    if (!(Number(rec.stime) >= 0) || !(length > 0)) return 5;
    return Math.min(60, Math.max(1, Math.round(length)));
  }

  // The items in tree order, each with its section node and its recordings.
  var root = nodes.length && nodes[0].pId === 0 ? nodes[0] : null;
  var sectionNodes = nodes.filter(function(n) { return root && n.pId === root.id; });
  var items = nodes.filter(function(n) { return typeof n.itemId === 'string'; });
  items.forEach(function(item) { item.recs = []; });
  recordings.forEach(function(rec, index) {
    rec.index = index;
    var key = String(rec.recId || '');
    for (var i = 0; i < items.length; i++) {
      if (key.indexOf(items[i].itemId + '.') === 0) {
        rec.item = items[i];
        items[i].recs.push(rec);
        return;
      }
    }
  });
  var scored = recordings.filter(function(rec) { return rec.item; });

  // A recording's share of its item's points.
  function shareOf(rec) {
    var item = rec.item;
    return (Number(item.itemScore) || 0) / item.recs.length;
  }
  function earned(rec) { return scores.has(rec.index) ? scores.get(rec.index) / 100 * shareOf(rec) : 0; }
  // The points earned as a share of the points the recordings can earn (an item without a
  // recording cannot be answered here); the mean take when no item carries points.
  function testScore() {
    if (!scored.length) return 0;
    var full = scored.reduce(function(s, rec) { return s + shareOf(rec); }, 0);
    if (full > 0) {
      var sum = scored.reduce(function(s, rec) { return s + earned(rec); }, 0);
      return Math.min(100, sum / full * 100);
    }
    return scored.reduce(function(s, rec) { return s + (scores.get(rec.index) || 0); }, 0) /
           scored.length;
  }

  // The test's sound: read once, each item's span played from it.
  var sound = null, audio = null, source = null, playingButton = null;
  function stopSound() {
    if (source) {
      source.onended = null;
      try { source.stop(); } catch (e) {}
      source.disconnect();
      source = null;
    }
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
    var address = kit.playable(test.videoUrl);
    if (!address) return zav.showError(error, '这个测验没有可播放的声音');
    zav.showError(error, '');
    playingButton = button;
    button.classList.add('playing');
    button.setAttribute('aria-pressed', 'true');
    button.textContent = '播放中';
    if (!audio) audio = new AudioContext();
    (sound || (sound = kit.readSound(address).then(function(bytes) {
      return audio.decodeAudioData(bytes);
    }))).then(function(buffer) {
      if (playingButton !== button) return;
      var start = Math.max(0, Number(node.stime) || 0);
      var end = Number(node.etime) > start ? Number(node.etime) : buffer.duration;
      var player = audio.createBufferSource();
      player.buffer = buffer;
      player.connect(audio.destination);
      player.onended = function() { if (source === player) stopSound(); };
      source = player;
      player.start(0, Math.min(start, buffer.duration), Math.max(0, end - start));
      if (audio.state === 'suspended') return audio.resume();
    }).catch(function() {
      sound = null;
      if (playingButton !== button) return;
      stopSound();
      zav.showError(error, '没有可播放的声音');
    });
  }

  // A short tone before a take, when the test asks for one.
  function beep() {
    if (test.playBeep !== '1') return Promise.resolve();
    return new Promise(function(resolve) {
      try {
        if (!audio) audio = new AudioContext();
        var tone = audio.createOscillator();
        tone.frequency.value = 880;
        tone.connect(audio.destination);
        tone.onended = function() { tone.disconnect(); resolve(); };
        tone.start();
        tone.stop(audio.currentTime + 0.2);
        if (audio.state === 'suspended') audio.resume();
        setTimeout(resolve, 600);  // a context that never runs does not hold the take back
      } catch (e) { resolve(); }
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
    rec.scoreNode.title = '得 ' + points(earned(rec)) + ' 分，满分 ' + points(shareOf(rec));
    kit.showScore(rec.scheduleScore, score);
    rec.mine.disabled = false;
    var item = rec.item, got = item.recs.reduce(function(s, r) { return s + earned(r); }, 0);
    item.pointsNode.textContent = points(got) + ' / ' + points(Number(item.itemScore) || 0) + ' 分';
  }

  // Resolves once the take is scored or has failed (its error shown); a take asked for while
  // another runs is not made.
  function record(rec) {
    if (busy) return Promise.resolve(false);
    busy = true;
    stopSound();
    zav.showError(rec.error, '');
    rec.say.disabled = true;
    return beep().then(function() {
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
      kit.showScore($('test-score'), testScore());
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
    setText('status', '正在提交…', 'muted');
    setText('upload-status', '');
    kit.submit({
      uuid: test.resultUuid, objId: test.objId, unitId: test.unitId, unitType: test.unitType,
      actionType: 0, score: testScore(),
      onKept: function(uuid) {
        test.resultUuid = uuid;
        unsubmitted = takesScored !== sent;
        setText('status', '成绩已提交', 'success-text');
        setText('upload-status', '正在上传…');
      }
    }).then(function(upload) {
      setText('upload-status', upload);
    }, function() {
      setText('status', '成绩保存失败，请重试', 'error-text');
    }).then(function() {
      submitting = false;
      updateScore();
    });
  }

  // The tree: a card part per section, its items below it, each item with its recordings.
  function buildTree() {
    var tree = $('tree');
    if (!tree) return;
    if (root) {
      $('title').textContent = root.name || $('title').textContent;
      $('title').title = root.name || '';
    }
    if (!items.length) $('no-items').hidden = false;
    setText('item-count', items.length ? '共 ' + items.length + ' 题' : '');
    sectionNodes.forEach(function(sec, s) {
      var part = el('section', 'test-section');
      part.dataset.nodeId = sec.id;
      var head = el('div', 'test-section-head');
      var name = el('h3', 'clamp', sec.name || '第 ' + (s + 1) + ' 部分');
      name.title = sec.name || '';
      head.appendChild(name);
      head.appendChild(el('span', 'muted', span(sec)));
      var summary = sections[s];
      if (summary) head.appendChild(el('span', 'muted', '满分 ' + points(Number(summary.secScore) || 0)));
      part.appendChild(head);
      items.filter(function(n) { return n.pId === sec.id; }).forEach(function(item) {
        var row = el('div', 'test-item');
        row.dataset.itemId = item.itemId;
        var top = el('div', 'test-item-head');
        var text = el('p', 'learner test-item-name', item.name || '');
        text.title = item.name || '';
        top.appendChild(text);
        top.appendChild(el('span', 'muted', span(item)));
        item.pointsNode = el('span', 'muted test-points', '满分 ' + points(Number(item.itemScore) || 0));
        top.appendChild(item.pointsNode);
        var error = el('span', 'error-text');
        var listen = el('button', 'btn listen', '听');
        listen.type = 'button';
        listen.setAttribute('aria-pressed', 'false');
        listen.addEventListener('click', function() { playSpan(item, listen, error); });
        top.appendChild(listen);
        row.appendChild(top);
        item.recs.forEach(function(rec, r) {
          var line = el('div', 'test-recording');
          line.dataset.recId = rec.recId;
          line.appendChild(el('span', 'muted', '录音 ' + (r + 1) + '（' + recordSeconds(rec) + ' 秒）'));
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
          rec.error = error;
          rec.say.addEventListener('click', function() { record(rec); });
          rec.mine.addEventListener('click', function() {
            stopSound();
            kit.play(rec.wav || '../temp/' + recordingName(rec) + '.wav', rec.mine, error);
          });
          line.appendChild(rec.say);
          line.appendChild(rec.mine);
          line.appendChild(rec.level);
          line.appendChild(rec.scoreNode);
          row.appendChild(line);
        });
        row.appendChild(error);
        part.appendChild(row);
      });
      tree.appendChild(part);
    });
  }

  // A cell whose text from outside ends in an ellipsis, whole in its tooltip.
  function textCell(className, text) {
    var cell = el('td', className), inner = el('span', 'one-line', text);
    inner.title = text;
    cell.appendChild(inner);
    return cell;
  }

  // The schedule: every recording in order, with its item, its time and how it is scored.
  function buildSchedule() {
    var body = document.querySelector('#schedule tbody');
    if (!body) return;
    setText('recording-count', recordings.length ? '共 ' + recordings.length + ' 个录音' : '');
    if (!recordings.length) {
      $('schedule').hidden = true;
      $('no-recordings').hidden = false;
    }
    recordings.forEach(function(rec, i) {
      var tr = el('tr');
      tr.dataset.recId = rec.recId;
      tr.appendChild(el('td', 'no', String(i + 1)));
      tr.appendChild(textCell('', rec.item ? rec.item.name || rec.recId : rec.recId));
      tr.appendChild(el('td', 'time', span(rec)));
      tr.appendChild(el('td', 'seconds', recordSeconds(rec) + ' 秒'));
      tr.appendChild(textCell('kind', rec.evalType ? String(rec.evalType) : '—'));
      rec.scheduleScore = el('span', 'score');
      var cell = el('td', 'rec-score');
      cell.appendChild(rec.scheduleScore);
      tr.appendChild(cell);
      body.appendChild(tr);
    });
  }

  function buildProposals() {
    var box = $('proposals');
    if (!box) return;
    proposals.forEach(function(level) {
      if (!level || typeof level !== 'object') return;
      var part = el('div', 'proposal');
      part.appendChild(el('h3', '', String(level.level || '')));
      var list = el('ul');
      (Array.isArray(level.proposals) ? level.proposals : []).forEach(function(text) {
        list.appendChild(el('li', '', String(text)));
      });
      part.appendChild(list);
      box.appendChild(part);
    });
    if (!proposals.length && !$('requirement').textContent) {
      box.appendChild(el('p', 'empty', '暂无评价标准'));
    }
  }

  // The answer and report pages beside the test, in a dialog of this page.
  var answerDialog = $('answer-dialog');
  function openAnswer(address) {
    stopSound();
    kit.stop();
    var result = scores.size ? points(testScore()) :
        (test.resultUuid ? points(Number.parseFloat(test.resultScore) || 0) : '');
    // The address is a download's page: its parts are already escaped for an address, and
    // the page's query is read undecoded.
    $('answer-frame').src = 'pop_tasktest_answer.tpl?caller=tasktest&unitId=' +
        encodeURIComponent(test.unitId) + '&unitType=' + encodeURIComponent(test.unitType) +
        '&mode=' + encodeURIComponent(test.mode) + '&objId=' + encodeURIComponent(test.objId) +
        '&url=' + address.replace(/[&#\s]/g, '') + '&result=' + result;
    answerDialog.hidden = false;
  }
  function closeAnswer() {
    if (answerDialog.hidden) return;
    answerDialog.hidden = true;
    $('answer-frame').src = 'about:blank';
  }
  window.zavTasktestHost = {closeAnswer: closeAnswer};
  [['show-answer', test.answerUrl], ['show-report', test.reportUrl]].forEach(function(pair) {
    var button = $(pair[0]);
    if (!pair[1] || $('test-error')) return;
    button.hidden = false;
    button.addEventListener('click', function() { openAnswer(pair[1]); });
  });

  kit.leaveGuard(function() { return unsubmitted; });
  document.addEventListener('keydown', function(e) {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    e.preventDefault();
    if (!answerDialog.hidden) return closeAnswer();
    var shell = zav.shell();
    if (shell) shell.close();
  });

  buildTree();
  buildSchedule();
  buildProposals();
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
  zav.timedTest = {recordings: scored, record: record, stopSound: stopSound};

  // Takes of an earlier visit still on disk can be heard again.
  Promise.all(scored.map(function(rec) {
    return kit.readSound('../temp/' + recordingName(rec) + '.wav').then(function() {
      rec.mine.disabled = false;
    }, function() {});
  })).then(function() { document.documentElement.dataset.ready = '1'; });
})();
