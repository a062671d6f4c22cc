// The oral test player: "开始测试" plays the unit's video (or its sound) and takes every
// recording when the schedule reaches it, for the recording's time, through the timed
// test's own recording, scoring and submission (pop_tasktest_level2.js, loaded before this
// script). The schedule runs on the page's clock from the start, so a video that cannot be
// played holds no recording back.
(function() {
  'use strict';
  var $ = zav.$;
  var timed = zav.timedTestPage;
  var page = $('test');
  var test = page.dataset;
  if (!timed || !$('start')) return;
  var slots = timed.recordings.filter(function(rec) { return Number(rec.stime) >= 0; })
      .sort(function(a, b) { return Number(a.stime) - Number(b.stime); });
  var running = false, startedAt = 0, ticker = 0;

  // The times it shows are never negative: the clock's from its start, the slots' filtered.
  var clock = zav.timedTest.clock;
  function elapsed() { return (performance.now() - startedAt) / 1000; }
  function status(text) { $('run-status').textContent = text; }

  // The media: a video is read through the program's scheme and played from memory (the
  // media player takes no address of the scheme); a sound is decoded and played through an
  // audio context. Either goes when the page goes.
  var video = $('video'), videoAddress = '', audio = null, sound = null;
  function isVideo(address) { return /\.(mp4|m4v|webm|ogv|mov)$/i.test(address); }
  // What the screen says while nothing plays: what the test will play once it starts.
  function idleNote() {
    var address = String(test.videoUrl || '');
    if (!address) return '本测试不播放音视频，请按录音安排作答';
    return isVideo(address) ? '视频将在开始测试后播放' : '测试录音将在开始测试后播放';
  }
  $('media-note').textContent = idleNote();
  function startMedia() {
    var address = String(test.videoUrl || '');
    if (!address) return;
    if (isVideo(address)) {
      fetch(address).then(function(response) {
        if (!response.ok) throw {message: ''};
        return response.blob();
      }).then(function(bytes) {
        if (!running) return;
        videoAddress = URL.createObjectURL(new Blob([bytes], {type: 'video/mp4'}));
        video.src = videoAddress;
        video.hidden = false;
        // The video starts where the clock already is, once it knows its length.
        video.addEventListener('loadedmetadata', function() {
          if (running && elapsed() > 0.5) video.currentTime = elapsed();
        }, {once: true});
        return video.play();
      }).catch(function() {
        video.hidden = true;
        $('media-note').textContent = '视频无法播放，录音仍按时进行';
      });
      return;
    }
    var playable = zav.training.playable(address);
    zav.training.readSound(playable).then(function(bytes) {
      if (!audio) audio = new AudioContext();
      return audio.decodeAudioData(bytes);
    }).then(function(buffer) {
      if (!running) return;
      sound = audio.createBufferSource();
      sound.buffer = buffer;
      sound.connect(audio.destination);
      sound.start(0, Math.min(elapsed(), buffer.duration));
      $('media-note').textContent = '正在播放测试录音';
      if (audio.state === 'suspended') return audio.resume();
    }).catch(function() {
      $('media-note').textContent = '测试声音无法播放，录音仍按时进行';
    });
  }
  function stopMedia() {
    if (sound) {
      try { sound.stop(); } catch (e) {}
      sound.disconnect();
      sound = null;
      $('media-note').textContent = idleNote();
    }
    if (videoAddress) {
      video.hidden = true;
      $('media-note').textContent = idleNote();
      video.pause();
      video.removeAttribute('src');
      video.load();
      URL.revokeObjectURL(videoAddress);
      videoAddress = '';
    }
  }
  window.addEventListener('pagehide', stopMedia);
  video.addEventListener('error', function() {
    if (!videoAddress) return;
    video.hidden = true;
    $('media-note').textContent = '视频无法播放，录音仍按时进行';
  });

  // Resolves once the clock reaches `seconds`, or at once when the run was stopped.
  function waitFor(seconds) {
    return new Promise(function(resolve) {
      (function tick() {
        var left = seconds - elapsed();
        if (!running || left <= 0) return resolve();
        setTimeout(tick, Math.min(250, left * 1000));
      })();
    });
  }

  function setButtons(on) {
    $('start').hidden = on;
    $('stop').hidden = !on;
    document.querySelectorAll('.test-recording .say, .test-item .listen').forEach(function(b) {
      b.disabled = on;
    });
  }

  function finish(text) {
    running = false;
    clearInterval(ticker);
    stopMedia();
    setButtons(false);
    $('start').textContent = '重新测试';
    document.querySelectorAll('.test-recording.now').forEach(function(n) {
      n.classList.remove('now');
    });
    status(text);
    page.dataset.run = 'done';
  }

  function run() {
    if (running) return;
    running = true;
    page.dataset.run = 'running';
    zav.showError($('run-error'), '');
    timed.stopSound();
    setButtons(true);
    startedAt = performance.now();
    $('run-clock').textContent = clock(0);
    ticker = setInterval(function() { $('run-clock').textContent = clock(elapsed()); }, 250);
    startMedia();
    var failed = 0;
    var chain = Promise.resolve();
    slots.forEach(function(rec, i) {
      chain = chain.then(function() {
        if (!running) return;
        status('第 ' + (i + 1) + ' / ' + slots.length + ' 个录音将在 ' + clock(rec.stime) + ' 开始');
        return waitFor(Number(rec.stime));
      }).then(function() {
        if (!running) return;
        status('正在录音：第 ' + (i + 1) + ' / ' + slots.length + ' 个');
        var line = document.querySelector('.test-recording[data-rec-id="' + CSS.escape(rec.recId) + '"]');
        if (line) line.classList.add('now');
        return timed.record(rec).then(function(ok) {
          if (line) line.classList.remove('now');
          if (!ok) failed++;
          // The take gave its button back; no single take may start while the run goes on.
          if (running) setButtons(true);
        });
      });
    });
    chain.then(function() {
      if (!running) return;
      if (!slots.length) return finish('本测试没有需要录音的题目');
      finish(failed ? '测试结束，有 ' + failed + ' 个录音未能评分，可单独重录' :
                      '测试结束，全部录音已评分');
    });
  }

  $('start').addEventListener('click', run);
  $('stop').addEventListener('click', function() {
    if (running) finish('测试已停止');
  });
  // A unit without a video shows none.
  if (!test.videoUrl) document.querySelector('.oral-screen').hidden = true;
  if (!slots.length) {
    $('start').disabled = true;
    status('本测试没有需要录音的题目');
  }
  // Inside the pop-up, whose head already names the unit and its points, the player shows
  // no head of its own.
  if (window.frameElement && window.frameElement.id === 'player') $('title-row').hidden = true;
  // The schedule's evaluation column says nothing for an oral test.
  document.querySelectorAll('#schedule .kind').forEach(function(cell) { cell.hidden = true; });
})();
