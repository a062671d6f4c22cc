// The book pages (topic, phonics, phonetic): a lesson shows its units in the frame below the
// lessons, the first lesson at once; the frame grows to its page so that nothing scrolls
// twice. The phonics page's book button opens its picker, which shows this page again.
(function() {
  'use strict';
  var $ = zav.$;
  var root = $('book-page'), lessons = $('lessons'), frame = $('units');
  var home = location.pathname.slice(location.pathname.lastIndexOf('/') + 1);

  var choose = $('choose-book');
  if (choose) {
    var picker = 'pop_selectbookPhonics.tpl';
    if (!zav.pageAvailable(picker)) zav.markUnavailable(choose);
    else choose.addEventListener('click', function() {
      zav.openPopup(picker + '?caller=' + encodeURIComponent(home));
    });
  }
  if (!lessons) return;

  // The frame's page, whose height is what the frame needs (the document itself is at
  // least as high as the frame, so it could never shrink).
  function framePage() {
    try { return frame.contentDocument && frame.contentDocument.getElementById('lesson'); }
    catch (e) { return null; }
  }
  function fit() {
    var inner = framePage();
    if (inner) frame.style.height = Math.ceil(inner.getBoundingClientRect().height) + 'px';
  }
  // The frame follows its page's height as it changes (a progress bar, an error text).
  frame.addEventListener('load', function() {
    fit();
    try {
      var Observer = frame.contentWindow.ResizeObserver;
      if (Observer && framePage()) new Observer(fit).observe(framePage());
    } catch (e) {}
  });
  window.addEventListener('resize', fit);

  function open(button) {
    var all = lessons.querySelectorAll('.lesson');
    for (var i = 0; i < all.length; i++) {
      all[i].classList.toggle('active', all[i] === button);
      if (all[i] === button) all[i].setAttribute('aria-current', 'true');
      else all[i].removeAttribute('aria-current');
    }
    var q = new URLSearchParams({
      bookId: String(parseInt(root.dataset.bookId, 10) || 0),
      lessonId: String(parseInt(button.dataset.lessonId, 10) || 0)
    });
    frame.hidden = false;
    frame.src = root.dataset.frame + '?' + q.toString();
  }
  lessons.addEventListener('click', function(e) {
    var button = e.target.closest('.lesson');
    if (button) open(button);
  });
  var first = lessons.querySelector('.lesson.active') || lessons.querySelector('.lesson');
  if (first) open(first); else $('no-lessons').hidden = false;
})();
