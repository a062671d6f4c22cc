// Esc in a page of the listen-and-say training (outer page, unit frame, word-by-word page)
// closes the training's popup as Esc on the shell does: a key pressed inside a nested frame
// never reaches the shell's own handler. The shell still asks the unit frame first when
// closing would drop its scores; a key the page used itself (its question) is left alone.
(function() {
  'use strict';
  document.addEventListener('keydown', function(e) {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    var shell = zav.shell();
    if (!shell) return;
    e.preventDefault();
    shell.close();
  });
})();
