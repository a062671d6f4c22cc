// The dubbing of one clip: the video plays from memory (WebKit's player takes no address of
// the program's scheme), "开始配音" plays it without its sound from the start and records the
// user over the whole clip, each line lit on its cue; the take is scored by the local engine
// against every line's text and each line shows the score of its own words. "我的配音"
// replays the take over the video, a line's "听" its part of the take. The take's score is
// kept as the unit's result ("提交成绩"), mixed with the background music into a video
// ("合成视频", JsExt.MixedMp3ToMp4) and published ("发布配音", Score.PublishDubbingData).
// A contest's dubbing keeps its result under the contest's ids (the negated stage, the
// activity, the resource group and the resource), mixes from the resource's folder and is not
// published.
(function() {
  'use strict';
  var $ = zav.$;
  var kit = zav.training;
  var unit = $('unit').dataset;
  var video = $('video');
  var query = new URLSearchParams(location.search);
  var actionType = query.get('akatonganswerType') === '1' ? 0 : 41;
  var contest = unit.contest === '1';
  var takeName = contest ?
      kit.recordingName('zd', [unit.stageId, unit.activityId, unit.resGroupId, unit.resId]) :
      kit.recordingName('db', [unit.objId, unit.unitType, unit.unitId]);
  // Where the result is kept: the unit in its task, or the contest's item.
  var resultKey = contest ?
      {objId: -(Number(unit.stageId) || 0), unitId: unit.activityId, unitType: unit.resGroupId} :
      {objId: unit.objId, unitId: unit.unitId, unitType: unit.unitType};
  if (contest) actionType = Number(unit.resId) || 0;
  var takeAddress = '../temp/' + takeName + '.wav';
  var busy = false, hasTake = false, unsubmitted = false, submitting = false;
  var takeScore = null;  // the score of the take of this visit
  var lines = [];

  var setText = kit.setText;

  // The words of a line as the engine counts them: runs holding a letter or a digit.
  function wordCount(text) {
    return String(text).split(/\s+/).filter(function(w) { return /[A-Za-z0-9]/.test(w); }).length;
  }

  // Each paragraph of the text to dub is a line, "role:text", paired with its cue; a unit
  // without paragraphs dubs its one text over the whole clip.
  function buildLines() {
    var box = $('lines');
    if (!box) return;
    var recs = zav.data('recs');
    if (!Array.isArray(recs)) recs = [];
    var paragraphs = Array.prototype.slice.call(box.querySelectorAll('p'));
    var texts = paragraphs.length ? paragraphs.map(function(p) { return p.textContent; })
                                  : (box.textContent.trim() ? [':' + box.textContent.trim()] : []);
    box.textContent = '';
    texts.forEach(function(text, i) {
      var colon = text.indexOf(':');
      var rec = recs[i] || {};
      var line = {
        role: colon >= 0 ? text.slice(0, colon) : '',
        text: colon >= 0 ? text.slice(colon + 1) : text,
        start: Number(rec.stime), end: Number(rec.etime), score: null
      };
      if (!isFinite(line.start) || line.start < 0) line.start = -1;
      if (!isFinite(line.end) || line.end < line.start) line.end = -1;
      var row = document.createElement('div');
      row.className = 'dub-line';
      var head = document.createElement('div');
      head.className = 'dub-line-head';
      var role = document.createElement('span');
      role.className = 'muted dub-role one-line';
      role.textContent = line.role;
      role.title = line.role;
      var score = document.createElement('span');
      score.className = 'score';
      head.appendChild(role);
      head.appendChild(score);
      var say = document.createElement('p');
      say.className = 'learner dub-text';
      say.textContent = line.text;
      var foot = document.createElement('div');
      foot.className = 'word-actions';
      var cue = document.createElement('span');
      cue.className = 'muted';
      cue.textContent = line.start >= 0 && line.end >= 0 ?
          line.start.toFixed(1) + ' – ' + line.end.toFixed(1) + ' 秒' : '';
      var listen = document.createElement('button');
      listen.className = 'btn listen';
      listen.type = 'button';
      listen.textContent = '听';
      listen.disabled = true;
      listen.setAttribute('aria-pressed', 'false');
      listen.addEventListener('click', function() { playTake(line.start, line.end, listen); });
      foot.appendChild(cue);
      foot.appendChild(listen);
      row.appendChild(head);
      row.appendChild(say);
      row.appendChild(foot);
      box.appendChild(row);
      line.row = row;
      line.scoreNode = score;
      line.listen = listen;
      line.words = wordCount(line.text);
      lines.push(line);
    });
    $('no-lines').hidden = lines.length > 0;
  }

  // The line on its cue lights up while the clip plays.
  function showCue() {
    var t = video.currentTime;
    var current = null;
    lines.forEach(function(line) {
      var on = line.start >= 0 && t >= line.start && t < (line.end >= 0 ? line.end : line.start + 3);
      line.row.classList.toggle('current', on);
      if (on) current = line;
    });
    setText('cue', current ? current.text : '');
  }

  var videoAddress = '';
  function loadVideo(address, type) {
    $('video-loading').hidden = false;
    return fetch(address).then(function(response) {
      if (!response.ok) throw {message: ''};
      return response.blob();
    }).then(function(bytes) {
      if (videoAddress) URL.revokeObjectURL(videoAddress);
      videoAddress = URL.createObjectURL(new Blob([bytes], {type: type || 'video/mp4'}));
      video.src = videoAddress;
    }).catch(function() {
      $('video-loading').hidden = true;
      zav.showError($('video-error'), '视频文件不存在，请重新下载本单元');
      throw {message: ''};
    });
  }
  function release() {
    kit.stop();
    stopTake();
    if (!videoAddress) return;
    video.pause();
    video.removeAttribute('src');
    video.load();
    URL.revokeObjectURL(videoAddress);
    videoAddress = '';
  }

  function playFrom(seconds, muted) {
    video.muted = muted;
    try { video.currentTime = Math.max(0, seconds); } catch (e) {}
    return video.play().catch(function() {});
  }

  // The take plays through the frame's own audio context, a part of it or all of it.
  var audio = null, takeSource = null, takeButton = null;
  function stopTake() {
    if (takeSource) {
      takeSource.onended = null;
      try { takeSource.stop(); } catch (e) {}
      takeSource.disconnect();
      takeSource = null;
    }
    if (takeButton) {
      takeButton.classList.remove('playing');
      takeButton.setAttribute('aria-pressed', 'false');
      takeButton = null;
      video.pause();
    }
  }
  function playTake(start, end, button) {
    if (busy) return;
    stopTake();
    kit.stop();
    takeButton = button;
    button.classList.add('playing');
    button.setAttribute('aria-pressed', 'true');
    var from = Math.max(0, start);
    kit.readSound(takeAddress).then(function(bytes) {
      if (!audio) audio = new AudioContext();
      return audio.decodeAudioData(bytes);
    }).then(function(sound) {
      if (takeButton !== button) return;
      var node = audio.createBufferSource();
      node.buffer = sound;
      node.connect(audio.destination);
      node.onended = function() { if (takeSource === node) stopTake(); };
      takeSource = node;
      if (end > from) node.start(0, from, end - from);
      else node.start(0, from);
      playFrom(from, true);
      if (audio.state === 'suspended') audio.resume();
    }).catch(function() {
      if (takeButton === button) stopTake();
      setText('record-status', '没有找到你的录音，请重新配音', 'error-text');
    });
  }

  // Spreads the engine's word scores over the lines in reading order (in proportion, should
  // the engine count a line's words otherwise); a line left without words takes the take's
  // score.
  function scoreLines(r) {
    var total = lines.reduce(function(n, line) { return n + line.words; }, 0);
    var scale = total ? r.words.length / total : 0;
    var at = 0;
    lines.forEach(function(line) {
      var part = r.words.slice(Math.round(at * scale), Math.round((at + line.words) * scale));
      at += line.words;
      if (!part.length) {
        line.score = r.score;
        return;
      }
      line.score = part.reduce(function(s, w) {
        var v = Number(w && w.score);
        return s + (w && w.read === false ? 0 : (isFinite(v) ? v : 0));
      }, 0) / part.length;
    });
    lines.forEach(function(line) { kit.showScore(line.scoreNode, line.score); });
  }

  function recordSeconds() {
    var seconds = Number(unit.recordTime) || 3;
    lines.forEach(function(line) { if (line.end > seconds) seconds = Math.ceil(line.end); });
    if (isFinite(video.duration) && video.duration > seconds) seconds = Math.ceil(video.duration);
    return Math.min(seconds, 600);
  }

  function refText() {
    return lines.map(function(line) { return line.text; }).join(' ');
  }

  function updateButtons() {
    $('record').disabled = busy;
    $('play').disabled = busy;
    $('mine').disabled = busy || !hasTake;
    $('submit').disabled = busy || submitting || takeScore === null || !unsubmitted;
    $('mix').disabled = busy || !hasTake || !unit.music || !unit.video;
    $('publish').disabled = busy || !hasTake;
    lines.forEach(function(line) { line.listen.disabled = busy || !hasTake || line.start < 0; });
  }

  function record() {
    if (busy || !lines.length) return;
    busy = true;
    stopTake();
    kit.stop();
    updateButtons();
    setText('record-status', '正在录音，请跟着画面配音…', 'muted');
    setText('status', '', 'muted');
    var seconds = recordSeconds();
    playFrom(0, true);
    kit.recordAndScore({
      name: takeName, seconds: seconds, refText: refText(), unitType: resultKey.unitType,
      unitId: resultKey.unitId, level: $('level')
    }).then(function(r) {
      busy = false;
      hasTake = true;
      video.pause();
      scoreLines(r);
      takeScore = lines.reduce(function(s, line) { return s + line.score; }, 0) / lines.length;
      kit.showScore($('unit-score'), kit.keptScore(takeScore));
      setText('score-label', '本次配音得分');
      setText('record-status', '配音完成', 'success-text');
      unsubmitted = true;
      updateButtons();
    }, function(e) {
      busy = false;
      video.pause();
      setText('record-status', e.message, 'error-text');
      updateButtons();
    });
  }

  function submit() {
    if (submitting || takeScore === null) return;
    submitting = true;
    updateButtons();
    kit.submitShown({
      uuid: unit.resultUuid, objId: resultKey.objId, unitId: resultKey.unitId,
      unitType: resultKey.unitType, actionType: actionType, score: takeScore,
      onKept: function(uuid) {
        unit.resultUuid = uuid;
        unsubmitted = false;
      }
    }, function() {
      submitting = false;
      updateButtons();
    });
  }

  function mix() {
    if (busy || !hasTake) return;
    busy = true;
    updateButtons();
    setText('status', '正在合成视频…', 'muted');
    var mixing = contest ?
        zav.request('ActivityMixedMp3ToMp4', unit.fileId, takeName + '.wav', unit.music,
                    unit.video) :
        zav.request('MixedMp3ToMp4', Number(unit.unitId) || 0, Number(unit.unitType) || 0,
                    takeName + '.wav', unit.music, unit.video);
    mixing.then(function(reply) {
      if (reply[0] !== 'ZAV_OK') throw {message: String(reply[1] || '')};
      var address = String(reply[1] || '');
      return loadVideo(address, /\.webm$/.test(address) ? 'video/webm' : 'video/mp4');
    }).then(function() {
      setText('status', '合成完成，可播放预览', 'success-text');
      video.muted = false;
      video.controls = true;
    }, function(e) {
      setText('status', zav.errorText(e, '视频合成失败，请重试'), 'error-text');
    }).then(function() {
      busy = false;
      updateButtons();
    });
  }

  var dialog = $('publish-dialog');
  function openPublish() {
    if (busy || !hasTake) return;
    $('public-name').value = (unit.title || '我的配音').slice(0, 40);
    zav.showError($('publish-error'), '');
    dialog.hidden = false;
    $('public-name').focus();
  }
  function closePublish() {
    dialog.hidden = true;
    $('publish').focus();
  }
  function publish(e) {
    e.preventDefault();
    var name = $('public-name').value.trim();
    if (!name) return zav.showError($('publish-error'), '请填写作品名称');
    var score = takeScore !== null ? takeScore : Number.parseFloat(unit.resultScore) || 0;
    // The item's fields go into the upload's file name: plain numbers and the take's name.
    var item = ['dub', takeName, kit.recordingName('t', [unit.unitType]),
                kit.recordingName('u', [unit.unitId]), String(Math.round(score))].join('@');
    $('publish-ok').disabled = true;
    zav.query('Score.PublishDubbingData', {
      unitId: Number(unit.unitId) || 0, publicName: name,
      publicType: $('public-share').checked ? 0 : 1, mp3File: item,
      fraction: kit.keptScore(score)
    }).then(function() {
      dialog.hidden = true;
      setText('status', '配音已发布', 'success-text');
      setText('upload-status', '正在上传…');
      return zav.request('SyncResultList', 0).then(function(reply) {
        setText('upload-status', reply[0] === true ? '已上传' : '上传失败，稍后会再次上传');
      }, function() { setText('upload-status', '网络连接失败，稍后会再次上传'); });
    }, function(error) {
      zav.showError($('publish-error'), zav.errorText(error, '发布失败，请重试'));
    }).then(function() { $('publish-ok').disabled = false; });
  }

  kit.leaveGuard(function() { return unsubmitted; });
  document.addEventListener('keydown', function(e) {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    e.preventDefault();
    if (dialog && !dialog.hidden) return closePublish();
    var shell = zav.shell();
    if (shell) shell.close();
  });

  if (!video) {
    document.documentElement.dataset.ready = '1';
    return;
  }
  buildLines();
  video.addEventListener('timeupdate', showCue);
  video.addEventListener('seeked', showCue);
  video.addEventListener('loadedmetadata', function() { $('video-loading').hidden = true; });
  video.addEventListener('error', function() {
    if (videoAddress) zav.showError($('video-error'), '视频无法播放，请重新下载本单元');
  });
  window.addEventListener('pagehide', release);
  $('play').addEventListener('click', function() {
    if (busy) return;
    stopTake();
    if (!video.paused) return video.pause();
    playFrom(video.ended ? 0 : video.currentTime, false);
  });
  $('record').addEventListener('click', record);
  $('mine').addEventListener('click', function() { playTake(0, -1, $('mine')); });
  $('submit').addEventListener('click', submit);
  $('mix').addEventListener('click', mix);
  $('publish').addEventListener('click', openPublish);
  $('publish-form').addEventListener('submit', publish);
  $('publish-cancel').addEventListener('click', closePublish);
  if (!lines.length) $('record').disabled = true;
  if (contest) $('publish').hidden = true;
  // A stage that does not show scores keeps them hidden; they are kept all the same.
  if (contest && unit.showScore === '0') $('unit').classList.add('scores-hidden');

  // On reopening: the kept score, and the take of an earlier visit when it is still there.
  kit.showLastResult(unit);
  var earlier = kit.readSound(takeAddress).then(function() { hasTake = true; }, function() {});
  var loaded = loadVideo(video.dataset.src).then(function() {}, function() {});
  Promise.all([earlier, loaded]).then(function() {
    updateButtons();
    if (!lines.length) $('record').disabled = true;
    document.documentElement.dataset.ready = '1';
  });
})();
