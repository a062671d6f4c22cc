// The outer pages of the reading, recitation, dictation and phonetic trainings: Esc closes
// the training's popup as it does on the shell (a key pressed inside a nested frame never
// reaches the shell, which still asks the frames first), and a recording the frame saved
// goes into the play list chosen here, when the page offers one.
(function() {
  'use strict';
  document.addEventListener('keydown', function(e) {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    var shell = zav.shell();
    if (!shell) return;
    e.preventDefault();
    shell.close();
  });
  var lists = document.getElementById('playlists');
  if (!lists) return;
  window.addEventListener('message', function(e) {
    if (e.origin !== location.origin || !e.data || e.data.kind !== 'zav-recording') return;
    if (!lists.value) return;
    var ok = false;
    try {
      ok = app.AddWavToPlayList(lists.value, Number(e.data.unitId), Number(e.data.unitType),
                                String(e.data.wav));
    } catch (err) { ok = false; }
    document.getElementById('playlist-message').textContent = ok ? '已加入' : '加入失败';
  });
})();
