// The phonics video page. WebKit's media player takes no address of the program's own
// scheme, so the video is read through it whole and played from memory; it leaves memory
// (and the player stops) when the page goes, so that no player starts in a closing frame.
// A video that cannot be read or played says so in place. Esc closes the training's popup
// as on the shell, unless it only leaves full screen.
(function() {
  'use strict';
  var video = document.getElementById('video');
  var loading = document.getElementById('video-loading');
  var error = document.getElementById('video-error');
  var address = '';

  function fail(text) {
    loading.hidden = true;
    zav.showError(error, text);
  }
  function release() {
    if (!address) return;
    video.pause();
    video.removeAttribute('src');
    video.load();
    URL.revokeObjectURL(address);
    address = '';
  }

  if (video) {
    video.addEventListener('error', function() {
      if (address) fail('视频无法播放，请重新下载本单元');
    });
    video.addEventListener('loadedmetadata', function() { loading.hidden = true; });
    fetch(video.dataset.src).then(function(response) {
      if (!response.ok) throw {message: ''};
      return response.blob();
    }).then(function(bytes) {
      address = URL.createObjectURL(new Blob([bytes], {type: 'video/mp4'}));
      video.src = address;
    }).catch(function() {
      fail('视频文件不存在，请重新下载本单元');
    });
    window.addEventListener('pagehide', release);
    // The page around the video goes full screen, not the video itself: WebKit draws no
    // picture for a video element in full screen without accelerated compositing.
    document.getElementById('full-screen').addEventListener('click', function() {
      video.parentElement.requestFullscreen().catch(function() {});
    });
  }

  document.addEventListener('keydown', function(e) {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    if (document.fullscreenElement || document.webkitFullscreenElement) return;
    var shell = zav.shell();
    if (!shell) return;
    e.preventDefault();
    shell.close();
  });
})();
