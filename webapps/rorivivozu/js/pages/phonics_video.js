// The phonics video page: the player reports a video it cannot play in place; Esc closes
// the training's popup as on the shell, unless it only leaves the player's full screen.
(function() {
  'use strict';
  var video = document.getElementById('video');
  if (video) {
    video.addEventListener('error', function() {
      zav.showError(document.getElementById('video-error'), '视频无法播放，请重新下载本单元');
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
