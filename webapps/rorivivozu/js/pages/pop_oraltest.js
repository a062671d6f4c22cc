// The oral test pop-up around the unit's player: how many items the unit scores, and its
// answer page, which came with the download and opens only under the download's own origin
// in a sandboxed frame. Esc closes the answer first, then the popup.
(function() {
  'use strict';
  var $ = zav.$;
  var head = $('oraltest').dataset;
  var items = zav.data('oral-items');
  if (!Array.isArray(items)) items = [];
  var total = $('item-total');
  if (total) total.textContent = items.length ? '共 ' + items.length + ' 题' : '';

  // A preview the download lacks shows ours.
  var preview = $('preview');
  if (preview) preview.addEventListener('error', function() {
    if (preview.getAttribute('src') !== 'images/poser1.jpg') preview.src = 'images/poser1.jpg';
  });

  var dialog = $('answer-dialog'), frame = $('answer-frame');
  var answer = String(head.answerUrl || '');
  function closeAnswer() {
    if (dialog.hidden) return;
    dialog.hidden = true;
    frame.src = 'about:blank';
  }
  if (answer.indexOf('vidavo-unit://') === 0 && !$('test-error')) {
    $('show-answer').hidden = false;
    $('show-answer').addEventListener('click', function() {
      frame.src = answer;
      dialog.hidden = false;
      $('answer-close').focus();
    });
  }
  $('answer-close').addEventListener('click', closeAnswer);
  document.addEventListener('keydown', function(e) {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    e.preventDefault();
    if (!dialog.hidden) return closeAnswer();
    var shell = zav.shell();
    if (shell) shell.close();
  });
})();
