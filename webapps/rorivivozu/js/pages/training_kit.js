// What the training pages share (reading, listen-and-say, dictation, phonetic, phonics and
// dubbing, and the timed tests): one sound at a time read from the program's folders, a take
// recorded, saved and scored by the local engine, the unit's result kept and sent to the
// service with its course shown, and the question asked before leaving scores that were not
// submitted. Each page script takes it as `zav.training`.
(function() {
  'use strict';
  var kit = {};

  // The download keeps every MP3 of a unit as a WAV beside it: the last four characters of a
  // name holding ".mp3" become ".wav". An address without a file name names nothing.
  kit.playable = function(address) {
    address = String(address || '');
    var name = address.slice(address.lastIndexOf('/') + 1);
    if (!name) return '';
    if (name.length > 4 && (name.indexOf('.mp3') >= 0 || name.indexOf('.MP3') >= 0))
      return address.slice(0, address.length - 4) + '.wav';
    return address;
  };

  // The text of the node `id`, when the page has it, and its class when one is given.
  kit.setText = function(id, text, className) {
    var node = zav.$(id);
    if (!node) return;
    node.textContent = text;
    if (className !== undefined) node.className = className;
  };
  var setText = kit.setText;

  kit.readSound = function(address) {
    return fetch(address).then(function(response) {
      if (!response.ok) throw {message: ''};
      return response.arrayBuffer();
    });
  };

  // One sound at a time; the button that started it shows that it plays until the sound
  // ends or fails. WebKit's media player takes no address of the program's own scheme, so a
  // sound is read whole, decoded and played through the frame's audio context.
  var audio = null, source = null, playing = null;
  kit.stop = function() {
    var p = playing;
    if (source) {
      source.onended = null;
      try { source.stop(); } catch (e) {}
      source.disconnect();
      source = null;
    }
    if (!p) return;
    playing = null;
    p.button.classList.remove('playing');
    p.button.setAttribute('aria-pressed', 'false');
    p.button.textContent = p.label;
  };
  kit.play = function(address, button, error) {
    kit.stop();
    if (!address) {
      if (error) zav.showError(error, '没有可播放的声音');
      return;
    }
    var p = {button: button, error: error, label: button.textContent};
    playing = p;
    button.classList.add('playing');
    button.setAttribute('aria-pressed', 'true');
    button.textContent = '播放中';
    if (error) zav.showError(error, '');
    kit.readSound(address).then(function(bytes) {
      if (playing !== p) return null;
      if (!audio) audio = new AudioContext();
      return audio.decodeAudioData(bytes);
    }).then(function(sound) {
      if (!sound || playing !== p) return;
      var node = audio.createBufferSource();
      node.buffer = sound;
      node.connect(audio.destination);
      node.onended = function() { if (source === node) kit.stop(); };
      source = node;
      node.start();
      if (audio.state === 'suspended') return audio.resume();
    }).catch(function() {
      if (playing !== p) return;
      kit.stop();
      if (p.error) zav.showError(p.error, '没有可播放的声音');
    });
  };

  // A plain recording name from its parts: numbers only, so it can never leave "temp".
  kit.recordingName = function(prefix, parts) {
    return [prefix].concat(parts.map(function(v) {
      v = Number(v);
      return Number.isSafeInteger(v) && v >= 0 ? String(v) : '0';
    })).join('_');
  };

  // Records `seconds` of the learner into `name`, saves it and has it scored against
  // `refText`. `level` is the progress bar that shows the input level; `onRecorded`, when
  // given, runs once the take is in, before it is saved and scored; a `refText` of null keeps
  // the take unscored (score null). Resolves with {score, words, wav}: the score 0..100 and
  // the engine's per-word scores in reference order; rejects with {message}.
  kit.recordAndScore = function(o) {
    kit.stop();
    var fill = o.level.firstElementChild;
    o.level.hidden = false;
    return new Promise(function(resolve, reject) {
      var recording = zav.listen('Recording', function(args) {
        var status = args[0];
        if (status === 'ZAV_DECIBEL') {
          fill.style.width = zav.percent(args[3]) + '%';
          return;
        }
        recording.stop();
        if (status !== 'ZAV_OK') return reject({message: '录音失败，请检查麦克风'});
        if (o.onRecorded) o.onRecorded();
        zav.request('RecordSave', String(args[4]), Number(args[6]) || 16000, o.name)
            .then(function(saved) {
              if (saved[0] !== 'ZAV_OK') throw {message: '录音保存失败'};
              if (o.refText === null) return null;
              return zav.request('SpeechEval', JSON.stringify({
                wavName: o.name, refText: o.refText, fullMark: 100,
                unitType: o.unitType, unitId: o.unitId}));
            })
            .then(function(reply) {
              if (reply === null) return resolve({score: null, words: [], wav: '../temp/' + o.name + '.wav'});
              if (reply[2]) throw {message: String(reply[2])};
              var score = Number.parseFloat(reply[0]);
              if (!isFinite(score) || score < 0 || score > 100) throw {message: ''};
              var words = [];
              try {
                var detail = JSON.parse(String(reply[1] || '{}'));
                if (detail && Array.isArray(detail.words)) words = detail.words;
              } catch (e) {}
              resolve({score: score, words: words, wav: '../temp/' + o.name + '.wav'});
            })
            .catch(reject);
      });
      recording.sendPlain(o.seconds, recording.key);
    }).then(function(r) {
      o.level.hidden = true;
      return r;
    }, function(e) {
      o.level.hidden = true;
      throw {message: zav.errorText(e, '评测失败，请重试')};
    });
  };

  kit.showScore = function(node, score) {
    node.textContent = String(Math.round(score));
    node.className = 'score ' + zav.scoreClass(score);
  };

  // Colours each word span of `text` by the engine's scores: a span stands for "dcn" engine
  // words in order, and takes the lowest of them (a word not read counts as 0).
  kit.colourWords = function(text, words) {
    var at = 0;
    text.querySelectorAll('span[dcn]').forEach(function(span) {
      var n = Math.max(1, parseInt(span.getAttribute('dcn'), 10) || 1);
      var part = words.slice(at, at + n);
      at += n;
      span.classList.remove('score-high', 'score-mid', 'score-low');
      if (!part.length) return;
      var low = Math.min.apply(null, part.map(function(w) {
        var s = Number(w && w.score);
        return w && w.read === false ? 0 : (isFinite(s) ? s : 0);
      }));
      span.classList.add(zav.scoreClass(low));
      span.dataset.score = String(Math.round(low));
    });
  };

  // The unit's last kept result (`unit` the dataset naming it), shown until this visit scores.
  kit.showLastResult = function(unit) {
    if (!unit.resultUuid) return;
    var last = Number.parseFloat(unit.resultScore);
    if (!isFinite(last)) return;
    kit.showScore(zav.$('unit-score'), last);
    setText('score-label', '上次提交的成绩');
  };

  kit.kTaskWaits = '已保存，提交作业后上传';

  // Keeps the unit's result under `actionType`, then has every pending result sent. With
  // `sendData` (its recordings, items of five "@" fields, the second a recording's name) the
  // list is kept with the result and each recording made into the MP3 file the upload queue
  // sends; a failure there rejects with {recordings: true}, the result itself kept.
  // A unit's score as its result keeps it, to one decimal: what a page shows of the score
  // must be this, or a unit opened again could show one more.
  kit.keptScore = function(score) { return Math.round(score * 10) / 10; };

  // Resolves with the upload's text; rejects when the result could not be kept.
  kit.submit = function(o) {
    var uuid = o.uuid || '';
    try { if (!uuid) uuid = app.createUuid(); } catch (e) { uuid = ''; }
    if (!uuid) return Promise.reject({message: ''});
    var withList = typeof o.sendData === 'string';
    var row = {
      resultUuid: uuid, objId: Number(o.objId) || 0, unitId: Number(o.unitId) || 0,
      unitType: Number(o.unitType) || 0, actionType: o.actionType,
      score: kit.keptScore(o.score), state: 1, fileNo: 0
    };
    if (withList) row.sendData = o.sendData;
    return zav.query(withList ? 'Score.SaveEvalScoreEx' : 'Score.SaveEvalScore', row).then(function(kept) {
      if (!kept) throw {message: ''};
      o.onKept(uuid);
      if (withList && o.sendData) return kit.prepareRecordings(uuid, o.sendData);
    }).then(function() {
      // A homework task's results are sent with the task's submission, not before.
      if ((Number(o.objId) || 0) > 0) return kit.kTaskWaits;
      return zav.request('SyncResultList', 0).then(function(reply) {
        return reply[0] === true ? '已上传' : '上传失败，稍后会再次上传';
      }, function() { return '网络连接失败，稍后会再次上传'; });
    });
  };


  // `kit.submit` with its course shown in #status and #upload-status: `o.onKept(uuid)` runs
  // once the result is kept, before the status says so; `done()` once it is over, kept or not.
  kit.submitShown = function(o, done) {
    setText('status', '正在提交…', 'muted');
    var onKept = o.onKept;
    return kit.submit(Object.assign({}, o, {
      onKept: function(uuid) {
        onKept(uuid);
        setText('status', '成绩已提交', 'success-text');
        setText('upload-status', '正在上传…');
      }
    })).then(function(upload) {
      setText('upload-status', upload);
    }, function() {
      setText('status', '成绩保存失败，请重试', 'error-text');
    }).then(done);
  };

  // The MP3 files of the recordings `list` of the kept result `uuid`, for the upload queue.
  kit.prepareRecordings = function(uuid, list) {
    var user = 0;
    try { user = Number(app.getCurUserId()) || 0; } catch (e) { user = 0; }
    return zav.request('TaskWavSave', uuid, user, list).then(function(reply) {
      if (reply[0] !== true) throw {message: '', recordings: true};
    }, function() { throw {message: '', recordings: true}; });
  };

  // The question before closing or leaving drops scores: `pending()` tells whether there
  // are any; the dialog's nodes are #leave-dialog, #leave-text, #leave-ok, #leave-cancel.
  kit.leaveGuard = function(pending) {
    var $ = zav.$;
    var dialog = $('leave-dialog');
    var proceed = null, focusBefore = null;
    function hide() {
      proceed = null;
      dialog.hidden = true;
      if (focusBefore && focusBefore.isConnected && focusBefore.focus) focusBefore.focus();
      else if (document.activeElement) document.activeElement.blur();
      focusBefore = null;
    }
    function ask(question, action, then) {
      if (!pending() || !dialog) return then();
      if (!dialog.hidden) return;
      $('leave-text').textContent = question;
      $('leave-ok').textContent = action;
      proceed = then;
      focusBefore = document.activeElement;
      dialog.hidden = false;
      $('leave-cancel').focus();
    }
    if (dialog) {
      $('leave-ok').addEventListener('click', function() {
        var then = proceed;
        hide();
        if (then) then();
      });
      $('leave-cancel').addEventListener('click', hide);
      dialog.addEventListener('keydown', function(e) {
        if (e.key !== 'Escape' || dialog.hidden) return;
        e.preventDefault();
        hide();
      });
    }
    // The shell asks before it closes its popup.
    window.zavConfirmClose = function(close) {
      if (!pending() || !dialog) return false;
      ask('还有未提交的成绩，关闭后将丢失。确定关闭吗？', '关闭', close);
      return true;
    };
    return function(go) { ask('还有未提交的成绩，离开后将丢失。确定离开吗？', '离开', go); };
  };

  zav.training = kit;
})();
