// The dubbing playback page. A dubbing on the service plays from its address; one of the
// program's folders is read whole through the program's scheme and played from memory (the
// media player takes no address of that scheme), and leaves memory when the page goes. The
// page around the video goes full screen, not the video itself: WebKit draws no picture for
// a video element in full screen without accelerated compositing. Esc leaves full screen, or
// else closes the popup.
(function() {
  'use strict';
  var video = document.getElementById('video');
  var loading = document.getElementById('video-loading');
  var error = document.getElementById('video-error');
  var button = document.getElementById('full-screen');
  var player = document.getElementById('player');
  var blobAddress = '';

  function fail(text) {
    loading.hidden = true;
    zav.showError(error, text);
  }
  function release() {
    video.pause();
    video.removeAttribute('src');
    video.load();
    if (blobAddress) URL.revokeObjectURL(blobAddress);
    blobAddress = '';
  }
  function fullScreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  }

  if (video) {
    var source = video.dataset.src;
    video.addEventListener('error', function() {
      if (video.getAttribute('src')) fail('配音视频无法播放，请稍后再试');
    });
    video.addEventListener('loadedmetadata', function() { loading.hidden = true; });
    if (/^https?:\/\//i.test(source)) {
      video.src = source;
    } else {
      fetch(source).then(function(response) {
        if (!response.ok) throw {message: ''};
        return response.blob();
      }).then(function(bytes) {
        // A dubbing kept here may be its sound alone.
        var type = /\.mp3$/i.test(source) ? 'audio/mpeg' : 'video/mp4';
        blobAddress = URL.createObjectURL(new Blob([bytes], {type: type}));
        video.src = blobAddress;
      }).catch(function() {
        fail('配音文件不存在，无法播放');
      });
    }
    window.addEventListener('pagehide', release);
    button.addEventListener('click', function() {
      if (fullScreenElement()) document.exitFullscreen().catch(function() {});
      else player.requestFullscreen().catch(function() {});
    });
    // Inside full screen the head row is out of sight: the player carries its own way back.
    var exit = document.getElementById('exit-full-screen');
    exit.addEventListener('click', function() { document.exitFullscreen().catch(function() {}); });
    document.addEventListener('fullscreenchange', function() {
      var full = fullScreenElement() !== null;
      button.textContent = full ? '退出全屏' : '全屏';
      exit.hidden = !full;
    });
  }

  document.addEventListener('keydown', function(e) {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    if (fullScreenElement()) return;
    var shell = zav.shell();
    if (!shell) return;
    e.preventDefault();
    shell.close();
  });
})();
