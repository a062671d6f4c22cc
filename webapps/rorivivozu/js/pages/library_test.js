// One practice-library item as a test: its recording (fetched on first play, then played
// from memory), its options, and after a choice whether it was right, with the answer. The
// item counts as used once answered.
(function() {
  'use strict';
  var $ = zav.$;
  var root = $('test');
  var data = root.dataset;
  var itemId = parseInt(data.itemId, 10) || 0;
  var audio = null, source = null;
  var onDisk = data.onDisk === '1';

  function same(a, b) {
    return String(a).trim().toUpperCase() === String(b).trim().toUpperCase();
  }

  var options = root.querySelectorAll('.test-option');
  if ($('options') && !options.length) $('no-options').hidden = false;
  options.forEach(function(option) {
    option.addEventListener('click', function() {
      if (root.classList.contains('answered')) return;
      root.classList.add('answered');
      var answer = data.answer || '';
      var text = option.querySelector('.option-text');
      var right = same(option.dataset.value, answer) || (!!text && same(text.textContent, answer));
      options.forEach(function(o) {
        o.disabled = true;
        var t = o.querySelector('.option-text');
        if (same(o.dataset.value, answer) || (!!t && same(t.textContent, answer)))
          o.classList.add('right');
      });
      if (!right) option.classList.add('wrong');
      $('verdict-text').textContent = right ? '回答正确' : '回答错误';
      $('verdict-text').className = 'verdict-text ' + (right ? 'success-text' : 'error-text');
      $('verdict').hidden = false;
      zav.query('Library.HitItem', {kind: data.kind, libItemID: itemId}).then(function() {
        root.dataset.counted = '1';
      }, function() {});
    });
  });
  root.querySelectorAll('img.option-picture').forEach(function(picture) {
    picture.addEventListener('error', function() { picture.remove(); });
  });

  var play = $('play');
  if (play) {
    var error = $('sound-error'), bar = $('sound-progress'), fill = bar.firstElementChild;
    var playSound = function() {
      zav.showError(error, '');
      fetch(data.play).then(function(response) {
        if (!response.ok) throw new Error('missing');
        return response.arrayBuffer();
      }).then(function(bytes) {
        if (!audio) audio = new AudioContext();
        return audio.decodeAudioData(bytes);
      }).then(function(sound) {
        if (source) source.stop();
        source = audio.createBufferSource();
        source.buffer = sound;
        source.connect(audio.destination);
        source.onended = function() { play.classList.remove('playing'); };
        play.classList.add('playing');
        source.start();
        root.dataset.played = '1';
        if (audio.state === 'suspended') return audio.resume();
      }).catch(function() { zav.showError(error, '录音无法播放'); });
    };
    var fetchSound = function() {
      bar.hidden = false;
      fill.style.width = '0%';
      play.disabled = true;
      var done = function(replyName, args) {
        var status = String(args && args[2]);
        if (status === 'ZAV_OK' || status === 'ZAV_ERROR') {
          bar.hidden = true;
          play.disabled = false;
          if (status === 'ZAV_ERROR') return zav.showError(error, '录音下载失败，请重试');
          onDisk = true;
          playSound();
        } else {
          fill.style.width = zav.percent(status) + '%';
        }
      };
      var type = Number(data.recordingType);
      try {
        app.downloadUnitZipFileEx(type, -itemId, data.download,
                                  data.kind + ',' + data.libId + ',' + data.bookId, done);
      } catch (e) {
        done('', [type, -itemId, 'ZAV_ERROR']);
      }
    };
    if (!data.play || !data.download) {
      play.disabled = true;
      zav.showError(error, '本题没有录音');
    }
    play.addEventListener('click', function() { if (onDisk) playSound(); else fetchSound(); });
  }
  // Esc inside the popup's frame never reaches the shell.
  document.addEventListener('keydown', function(e) {
    var shell = zav.shell();
    if (e.key === 'Escape' && shell) shell.close();
  });
  document.documentElement.dataset.ready = '1';
})();
