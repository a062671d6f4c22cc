// What the timed tests share (the homework test, the exam paper and the contest test): the
// test's data blocks read into sections, items and their recordings; a recording's share of
// its item's points and the test's score from the takes scored so far; the test's one sound,
// read once, played whole or an item's span of it; the beep before a take; the run of the
// recording schedule on the test's clock; the tree of sections and items, the recording
// schedule and the graded proposals built from the data; and the answer and report pages
// opened beside the test in a dialog. Each page script takes it as `zav.timedTest`.
(function() {
  'use strict';
  var $ = zav.$;
  var kit = zav.training;
  var T = {};

  T.el = function(tag, className, text) {
    var node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  };
  T.setText = kit.setText;
  T.clock = function(seconds) {
    seconds = Number(seconds);
    if (!Number.isFinite(seconds) || seconds < 0) return '—';
    var m = Math.floor(seconds / 60), s = Math.floor(seconds % 60);
    return m + ':' + (s < 10 ? '0' : '') + s;
  };
  T.span = function(node) {
    if (!(Number(node.stime) >= 0) && !(Number(node.etime) >= 0)) return '—';
    return T.clock(node.stime) + ' – ' + T.clock(node.etime);
  };
  T.points = function(value) { return (Math.round(value * 10) / 10).toFixed(1); };

  // How long a recording lasts: its span in the schedule, within 1 to 60 seconds; 5 when the
  // schedule gives none.
  T.recordSeconds = function(rec) {
    var length = Number(rec.etime) - Number(rec.stime);
    if (!(Number(rec.stime) >= 0) || !(length > 0)) return 5;
    return Math.min(60, Math.max(1, Math.round(length)));
  };

  function list(id) {
    var value = zav.data(id);
    return Array.isArray(value) ? value : [];
  }

  // The test of this page: `data` is the dataset of the node `id` carries the page's values
  // in. Items hold their recordings (`recs`); `scored` are the recordings that belong to an
  // item; `scores` maps a recording's index to its score 0..100 in this visit.
  T.load = function(id) {
    var t = {data: $(id).dataset, scores: new Map()};
    t.nodes = list('test-nodes');
    t.recordings = list('test-recordings');
    t.sections = list('test-sections');
    t.proposals = list('test-proposals');
    t.root = t.nodes.length && t.nodes[0].pId === 0 ? t.nodes[0] : null;
    t.sectionNodes = t.nodes.filter(function(n) { return t.root && n.pId === t.root.id; });
    t.items = t.nodes.filter(function(n) { return typeof n.itemId === 'string'; });
    t.items.forEach(function(item) { item.recs = []; });
    t.recordings.forEach(function(rec, index) {
      rec.index = index;
      var key = String(rec.recId || '');
      for (var i = 0; i < t.items.length; i++) {
        if (key.indexOf(t.items[i].itemId + '.') === 0) {
          rec.item = t.items[i];
          t.items[i].recs.push(rec);
          return;
        }
      }
    });
    t.scored = t.recordings.filter(function(rec) { return rec.item; });

    // A recording's share of its item's points.
    t.shareOf = function(rec) { return (Number(rec.item.itemScore) || 0) / rec.item.recs.length; };
    t.earned = function(rec) {
      return t.scores.has(rec.index) ? t.scores.get(rec.index) / 100 * t.shareOf(rec) : 0;
    };
    t.fullMarks = function() {
      return t.scored.reduce(function(s, rec) { return s + t.shareOf(rec); }, 0);
    };
    t.earnedMarks = function() {
      return t.scored.reduce(function(s, rec) { return s + t.earned(rec); }, 0);
    };
    // The points earned as a share of the points the recordings can earn (an item without a
    // recording cannot be answered); the mean take when no item carries points.
    t.score = function() {
      if (!t.scored.length) return 0;
      var full = t.fullMarks();
      if (full > 0) return Math.min(100, t.earnedMarks() / full * 100);
      return t.scored.reduce(function(s, rec) { return s + (t.scores.get(rec.index) || 0); }, 0) /
             t.scored.length;
    };
    // The end of the last span in the schedule, in seconds.
    t.lastSecond = function() {
      return t.nodes.concat(t.recordings).reduce(function(end, n) {
        var e = Number(n.etime);
        return Number.isFinite(e) && e > end ? e : end;
      }, 0);
    };
    return t;
  };

  // The takes held in memory: keeping them for sending moves their files out of the page's
  // reach, and 我的录音 still plays them.
  T.holdTakes = function(t) {
    return Promise.all(t.scored.map(function(rec) {
      if (!rec.wav || rec.wav.indexOf('blob:') === 0) return null;
      return kit.readSound(rec.wav).then(function(bytes) {
        rec.wav = URL.createObjectURL(new Blob([bytes], {type: 'audio/wav'}));
      }, function() {});
    }));
  };

  // The test's one sound: read once, then played whole from a point or as one node's span.
  // `onEnd` runs when a part played to its end; a failure rejects with {message}.
  T.sound = function(address) {
    var audio = null, buffer = null, source = null;
    address = kit.playable(address);
    function context() {
      if (!audio) audio = new AudioContext();
      return audio;
    }
    var s = {};
    s.available = !!address;
    s.load = function() {
      if (!address) return Promise.reject({message: '没有可播放的声音'});
      return buffer || (buffer = kit.readSound(address).then(function(bytes) {
        return context().decodeAudioData(bytes);
      }).catch(function() {
        buffer = null;
        throw {message: '没有可播放的声音'};
      }));
    };
    s.stop = function() {
      if (!source) return;
      source.onended = null;
      try { source.stop(); } catch (e) {}
      source.disconnect();
      source = null;
    };
    // Plays from `start` to `end` seconds (the sound's end when `end` is not past `start`).
    s.play = function(start, end, onEnd) {
      s.stop();
      return s.load().then(function(decoded) {
        start = Math.min(Math.max(0, Number(start) || 0), decoded.duration);
        end = Number(end) > start ? Math.min(Number(end), decoded.duration) : decoded.duration;
        var player = context().createBufferSource();
        player.buffer = decoded;
        player.connect(audio.destination);
        player.onended = function() {
          if (source !== player) return;
          s.stop();
          if (onEnd) onEnd();
        };
        source = player;
        player.start(0, start, Math.max(0, end - start));
        if (audio.state === 'suspended') return audio.resume();
      });
    };
    // A short tone before a take, when the test asks for one.
    s.beep = function(wanted) {
      if (!wanted) return Promise.resolve();
      return new Promise(function(resolve) {
        try {
          var a = context(), tone = a.createOscillator();
          tone.frequency.value = 880;
          tone.connect(a.destination);
          tone.onended = function() { tone.disconnect(); resolve(); };
          tone.start();
          tone.stop(a.currentTime + 0.2);
          if (a.state === 'suspended') a.resume();
          setTimeout(resolve, 600);  // a context that never runs does not hold the take back
        } catch (e) { resolve(); }
      });
    };
    return s;
  };

  // A take's score on its lines (its recording's and the schedule's), with the points it
  // earned, and its item's points so far.
  T.showTakeScore = function(t, rec, score) {
    kit.showScore(rec.scoreNode, score);
    rec.scoreNode.title =
        '得 ' + T.points(t.earned(rec)) + ' 分，满分 ' + T.points(t.shareOf(rec));
    kit.showScore(rec.scheduleScore, score);
    T.showItemPoints(t, rec.item);
  };

  // The clock-driven run of a test's recording schedule (the exam paper and the contest
  // test): `start()` plays the test's sound from its start and runs the clock; each
  // recording is taken at its time in the schedule, never before the last take ended, for
  // its length (after a beep when `o.beep`), saved under `o.recordingName(rec)` and scored by
  // the local engine as `o.unitType`/`o.unitId`; `o.showScore(rec, score)` shows a scored
  // take. The run ends when the schedule has run out, or at `o.limit` seconds when it is not
  // 0, once no take is still being taken or scored; then `o.finish(timeUp)` runs. Its
  // state, also the page's `data-state`, is `o.idle` before the start, then running, done;
  // `o.noun` (考试, 测试) names the test on the clock and in the status.
  T.scheduleRun = function(t, o) {
    var state = o.idle, sound = o.sound;
    var queue = t.scored.slice().sort(function(a, b) {
      return (Number(a.stime) >= 0 ? Number(a.stime) : Infinity) -
             (Number(b.stime) >= 0 ? Number(b.stime) : Infinity);
    });
    var end = Math.max(t.lastSecond(), 1);
    var started = 0, timer = 0, next = 0, capturing = null, scoring = 0, lastEnd = 0;
    var run = {};

    function setState(value) {
      state = value;
      document.documentElement.dataset.state = value;
    }
    function elapsed() { return started ? (performance.now() - started) / 1000 : 0; }
    run.state = function() { return state; };
    run.showClock = function() {
      var e = elapsed(), total = o.limit || end;
      if (state === o.idle) {
        T.setText('clock-label', o.noun + '时长');
        T.setText('clock', T.clock(total));
      } else if (state === 'running') {
        T.setText('clock-label', '剩余时间');
        T.setText('clock', T.clock(Math.max(0, Math.ceil(total - e))));
      }
      $('progress').firstElementChild.style.width =
          (state === 'done' ? 100 : zav.percent(e / end * 100)) + '%';
    };

    // When a recording is due: its time in the schedule, never before the last take ended.
    function dueAt(rec) {
      var at = Number(rec.stime);
      return Math.max(Number.isFinite(at) && at >= 0 ? at : 0, lastEnd);
    }

    function take(rec) {
      capturing = rec;
      rec.state.textContent = '录音中';
      rec.line.classList.add('current');
      zav.showError(rec.error, '');
      sound.beep(o.beep).then(function() {
        return kit.recordAndScore({
          name: o.recordingName(rec), seconds: T.recordSeconds(rec), refText: rec.item.name || '',
          unitType: o.unitType, unitId: o.unitId, level: rec.level,
          onRecorded: function() {
            capturing = null;
            scoring++;
            lastEnd = elapsed();
            rec.state.textContent = '评分中';
            rec.line.classList.remove('current');
          }
        });
      }).then(function(r) {
        rec.wav = r.wav;
        t.scores.set(rec.index, r.score);
        rec.state.textContent = '';
        o.showScore(rec, r.score);
      }, function(e) {
        // A take that failed earns nothing; the test goes on.
        rec.state.textContent = '未录到';
        zav.showError(rec.error, e.message);
      }).then(function() {
        if (capturing === rec) {
          capturing = null;
          lastEnd = elapsed();
        } else {
          scoring--;
        }
        rec.line.classList.remove('current');
        tick();
      });
    }

    function tick() {
      if (state !== 'running') return;
      var e = elapsed();
      run.showClock();
      var timeUp = o.limit > 0 && e >= o.limit;
      if (!timeUp && !capturing && next < queue.length && e >= dueAt(queue[next])) take(queue[next++]);
      var scheduleOver = next >= queue.length && e >= end;
      if ((timeUp || scheduleOver) && !capturing && scoring === 0) finish(timeUp && !scheduleOver);
    }

    run.start = function() {
      T.setText('status', o.noun + '进行中');
      var begin = function() {
        setState('running');
        started = performance.now();
        timer = setInterval(tick, 100);
        tick();
      };
      if (!sound.available) return begin();
      sound.play(0).then(begin, function() {
        T.setText('status', o.noun + '进行中（没有可播放的声音）');
        begin();
      });
    };

    // The page of the run: the tree of its scheduled recordings, the schedule, the graded
    // proposals and the clock.
    run.build = function(title) {
      T.buildTree(t, title, {recording: T.scheduledRecording});
      T.buildSchedule(t);
      T.buildProposals(t);
      run.showClock();
    };

    // Ends the run where it is: no take more, the sound silent.
    run.stop = function() {
      clearInterval(timer);
      sound.stop();
      setState('done');
    };

    function finish(timeUp) {
      run.stop();
      run.showClock();
      T.setText('clock-label', o.noun + (timeUp ? '时间到' : '结束'));
      T.setText('clock', '');
      o.finish(timeUp);
    }

    setState(o.idle);
    return run;
  };

  // The tree: a card part per section, its items below it, each with its recordings. Per
  // item, `hooks.item(item, head, error)` adds the item's own controls to its head line; per
  // recording, `hooks.recording(rec, line, n)` adds its controls after its label.
  // The line of a recording that the test's clock takes: its state, its input level while it
  // records, its score and 我的录音 to hear the take again (a tree's "recording" hook).
  T.scheduledRecording = function(rec, line) {
    var el = T.el;
    rec.line = line;
    rec.state = el('span', 'muted rec-state', '等待录音');
    rec.level = el('div', 'progress level');
    rec.level.hidden = true;
    rec.level.appendChild(el('span'));
    rec.mine = el('button', 'btn mine', '我的录音');
    rec.mine.type = 'button';
    rec.mine.disabled = true;
    rec.mine.setAttribute('aria-pressed', 'false');
    rec.scoreNode = el('span', 'score');
    rec.mine.addEventListener('click', function() { kit.play(rec.wav, rec.mine, rec.error); });
    line.appendChild(rec.state);
    line.appendChild(rec.level);
    line.appendChild(rec.scoreNode);
    line.appendChild(rec.mine);
  };

  T.buildTree = function(t, title, hooks) {
    var tree = $('tree'), el = T.el;
    if (!tree) return;
    if (t.root) {
      $('title').textContent = t.root.name || title;
      $('title').title = t.root.name || '';
    }
    if (!t.items.length) $('no-items').hidden = false;
    T.setText('item-count', t.items.length ? '共 ' + t.items.length + ' 题' : '');
    t.sectionNodes.forEach(function(sec, s) {
      var part = el('section', 'test-section');
      part.dataset.nodeId = sec.id;
      var head = el('div', 'test-section-head');
      var name = el('h3', 'clamp', sec.name || '第 ' + (s + 1) + ' 部分');
      name.title = sec.name || '';
      head.appendChild(name);
      head.appendChild(el('span', 'muted', T.span(sec)));
      var summary = t.sections[s];
      if (summary)
        head.appendChild(el('span', 'muted', '满分 ' + T.points(Number(summary.secScore) || 0)));
      part.appendChild(head);
      t.items.filter(function(n) { return n.pId === sec.id; }).forEach(function(item) {
        var row = el('div', 'test-item');
        row.dataset.itemId = item.itemId;
        var top = el('div', 'test-item-head');
        var text = el('p', 'learner test-item-name', item.name || '');
        text.title = item.name || '';
        top.appendChild(text);
        top.appendChild(el('span', 'muted', T.span(item)));
        item.pointsNode =
            el('span', 'muted test-points', '满分 ' + T.points(Number(item.itemScore) || 0));
        top.appendChild(item.pointsNode);
        var error = el('span', 'error-text');
        if (hooks.item) hooks.item(item, top, error);
        row.appendChild(top);
        item.recs.forEach(function(rec, r) {
          var line = el('div', 'test-recording');
          line.dataset.recId = rec.recId;
          line.appendChild(
              el('span', 'muted', '录音 ' + (r + 1) + '（' + T.recordSeconds(rec) + ' 秒）'));
          rec.error = error;
          hooks.recording(rec, line, r);
          row.appendChild(line);
        });
        row.appendChild(error);
        part.appendChild(row);
      });
      tree.appendChild(part);
    });
  };

  // An item's points earned so far, of its full marks.
  T.showItemPoints = function(t, item) {
    var got = item.recs.reduce(function(s, r) { return s + t.earned(r); }, 0);
    item.pointsNode.textContent =
        T.points(got) + ' / ' + T.points(Number(item.itemScore) || 0) + ' 分';
  };

  // A cell whose text from outside ends in an ellipsis, whole in its tooltip.
  T.textCell = function(className, text) {
    var cell = T.el('td', className), inner = T.el('span', 'one-line', text);
    inner.title = text;
    cell.appendChild(inner);
    return cell;
  };
  var textCell = T.textCell;

  // The schedule: every recording in order, with its item, its time, how it is scored (when
  // the test says) and its score, in `rec.scheduleScore`.
  T.buildSchedule = function(t) {
    var body = document.querySelector('#schedule tbody'), el = T.el;
    if (!body) return;
    var kinds = !!document.querySelector('#schedule th.kind');
    T.setText('recording-count', t.recordings.length ? '共 ' + t.recordings.length + ' 个录音' : '');
    if (!t.recordings.length) {
      $('schedule').hidden = true;
      $('no-recordings').hidden = false;
    }
    t.recordings.forEach(function(rec, i) {
      var tr = el('tr');
      tr.dataset.recId = rec.recId;
      tr.appendChild(el('td', 'no', String(i + 1)));
      tr.appendChild(textCell('', rec.item ? rec.item.name || rec.recId : rec.recId));
      tr.appendChild(el('td', 'time', T.span(rec)));
      tr.appendChild(el('td', 'seconds', T.recordSeconds(rec) + ' 秒'));
      if (kinds) tr.appendChild(textCell('kind', rec.evalType ? String(rec.evalType) : '—'));
      rec.scheduleScore = el('span', 'score');
      var cell = el('td', 'rec-score');
      cell.appendChild(rec.scheduleScore);
      tr.appendChild(cell);
      body.appendChild(tr);
    });
  };

  T.buildProposals = function(t) {
    var box = $('proposals'), el = T.el;
    if (!box) return;
    t.proposals.forEach(function(level) {
      if (!level || typeof level !== 'object') return;
      var part = el('div', 'proposal');
      part.appendChild(el('h3', '', String(level.level || '')));
      var items = el('ul');
      (Array.isArray(level.proposals) ? level.proposals : []).forEach(function(text) {
        items.appendChild(el('li', '', String(text)));
      });
      part.appendChild(items);
      box.appendChild(part);
    });
    if (!t.proposals.length && !$('requirement').textContent) {
      box.appendChild(el('p', 'empty', '暂无评价标准'));
    }
  };

  // The microphone check: a short take whose input level shows in `level` as it comes;
  // silence is refused with its reason in `status`. `then(heard)` runs once it is over.
  var kQuietLevel = 20;  // below it (0..100 over 60 dB) a microphone hears only its own hiss
  T.checkMicrophone = function(button, level, status, then) {
    var fill = level.firstElementChild, peak = 0;
    button.disabled = true;
    status.className = 'muted';
    status.textContent = '正在检测，请对着麦克风说话…';
    var recording = zav.listen('Recording', function(args) {
      if (args[0] === 'ZAV_DECIBEL') {
        var value = zav.percent(args[3]);
        peak = Math.max(peak, value);
        fill.style.width = value + '%';
        return;
      }
      recording.stop();
      fill.style.width = peak + '%';
      button.disabled = false;
      var heard = args[0] === 'ZAV_OK' && peak >= kQuietLevel;
      status.className = heard ? 'success-text' : 'error-text';
      status.textContent = args[0] !== 'ZAV_OK'
          ? '录音失败，请检查麦克风是否连接好，然后重新检测。'
          : heard ? '麦克风正常'
                  : '没有检测到声音，请检查麦克风是否打开、音量是否合适，然后重新检测。';
      then(heard);
    });
    recording.sendPlain(3, recording.key);
  };

  // The answer and report pages beside the test, in the dialog #answer-dialog: `frameAddress`
  // gives the answer frame's address for a page's address. The answer frame closes itself
  // through `window.zavTimedTestHost`.
  T.answerDialog = function(frameAddress, beforeOpen) {
    var dialog = $('answer-dialog');
    var d = {};
    d.isOpen = function() { return !dialog.hidden; };
    d.open = function(address) {
      if (beforeOpen) beforeOpen();
      $('answer-frame').src = frameAddress(address);
      dialog.hidden = false;
    };
    d.close = function() {
      if (dialog.hidden) return;
      dialog.hidden = true;
      $('answer-frame').src = 'about:blank';
    };
    window.zavTimedTestHost = {closeAnswer: d.close};
    return d;
  };
  // A page beside the test goes back to it (or closes the popup when it stands alone); Esc
  // does the same.
  T.backToTest = function() {
    try {
      if (window.parent !== window && window.parent.zavTimedTestHost)
        return window.parent.zavTimedTestHost.closeAnswer();
    } catch (e) {}
    var shell = zav.shell();
    if (shell) shell.close();
  };
  T.escapeGoesBack = function() {
    document.addEventListener('keydown', function(e) {
      if (e.key !== 'Escape' || e.defaultPrevented) return;
      e.preventDefault();
      T.backToTest();
    });
  };
  // An address a download named, to stand as the answer frame's "url" value: its parts are
  // already escaped for an address, and the frame's query is read undecoded.
  T.queryAddress = function(address) { return String(address).replace(/[&#\s]/g, ''); };

  zav.timedTest = T;
})();
