// The exam trial: the greeting plays from memory through the frame's audio context (WebKit's
// media player takes no address of the program's own scheme), each video is read whole and
// played from memory once asked for, the trial answer opens the testing frame in the shell's
// popup, and a trial reached from an exam leads on to that exam's paper.
(function() {
  'use strict';
  var $ = zav.$;
  var trial = $('trial').dataset;
  // What the greeting and each video are doing, for whoever watches the page ("sound" and
  // "video" of the page's data).
  function state(key, value) { trial[key] = value; }
  document.querySelectorAll('a[href]').forEach(function(link) {
    if (!zav.pageAvailable(link.getAttribute('href'))) zav.markUnavailable(link);
  });

  var audio = null, source = null;
  var play = $('play-entrance');
  if (play) {
    play.addEventListener('click', function() {
      zav.showError($('sound-error'), '');
      if (source) {
        try { source.stop(); } catch (e) {}
        source = null;
      }
      play.classList.add('playing');
      fetch(play.dataset.src).then(function(response) {
        if (!response.ok) throw {message: ''};
        return response.arrayBuffer();
      }).then(function(bytes) {
        if (!audio) audio = new AudioContext();
        return audio.decodeAudioData(bytes);
      }).then(function(sound) {
        var node = audio.createBufferSource();
        node.buffer = sound;
        node.connect(audio.destination);
        node.onended = function() {
          if (source === node) source = null;
          play.classList.remove('playing');
          state('sound', 'ended');
        };
        source = node;
        node.start();
        state('sound', 'playing');
        if (audio.state === 'suspended') return audio.resume();
      }).catch(function() {
        play.classList.remove('playing');
        state('sound', 'failed');
        zav.showError($('sound-error'), '提示语无法播放，请重新安装程序后再试');
      });
    });
  }

  var videos = [];
  document.querySelectorAll('video[data-src]').forEach(function(video) {
    var loaded = false;
    video.addEventListener('loadedmetadata', function() {
      if (video.duration > 0) state('video', 'loaded');
    });
    video.addEventListener('error', function() {
      if (!loaded) return;
      state('video', 'failed');
      zav.showError($('video-error'), '视频无法播放，请重新安装程序后再试');
    });
    video.addEventListener('play', function() {
      if (loaded) return;
      loaded = true;
      video.pause();
      fetch(video.dataset.src).then(function(response) {
        if (!response.ok) throw {message: ''};
        return response.blob();
      }).then(function(bytes) {
        var address = URL.createObjectURL(new Blob([bytes], {type: 'video/webm'}));
        videos.push({video: video, address: address});
        video.src = address;
        return video.play();
      }).catch(function() {
        if (video.readyState > 0) return;  // loaded; only the start was refused
        state('video', 'failed');
        zav.showError($('video-error'), '视频无法播放，请重新安装程序后再试');
      });
    });
  });
  // The players stop and leave memory with the page, so that none starts in a closing frame.
  window.addEventListener('pagehide', function() {
    videos.forEach(function(v) {
      v.video.pause();
      v.video.removeAttribute('src');
      v.video.load();
      URL.revokeObjectURL(v.address);
    });
    videos = [];
  });

  function offer(button, page, url) {
    button.hidden = false;
    if (!zav.pageAvailable(page)) return zav.markUnavailable(button);
    button.addEventListener('click', function() { zav.openPopup(url); });
  }
  var mode = encodeURIComponent(trial.mode || '0');
  var tryButton = $('try');
  if (tryButton) {
    offer(tryButton, 'pop_pqbk_testing.tpl',
          'pop_pqbk_testing.tpl?caller=right_pqbktesting&paperId=0&unitType=1&mode=' + mode +
              '&testId=0&testType=' + encodeURIComponent(trial.testType));
  }
  if (trial.testId !== '0') {
    offer($('start'), 'pop_pqbk_level2.tpl',
          'pop_pqbk_level2.tpl?caller=right_pqbktesting&paperId=' +
              encodeURIComponent(trial.paperId) + '&unitType=' + encodeURIComponent(trial.unitType) +
              '&mode=' + mode + '&testId=' + encodeURIComponent(trial.testId));
  }
  document.documentElement.dataset.ready = '1';
})();
