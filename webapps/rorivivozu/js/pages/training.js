// The training home pages: a lesson opens its unit list in the content frame, telling it
// which home to lead back to; the book button opens the book picker of the home.
(function() {
  'use strict';
  var $ = zav.$;
  var root = $('training');
  var home = root.dataset.home;
  var bookType = parseInt(root.dataset.bookType, 10) || 0;
  var mode = parseInt(root.dataset.mode, 10) || 0;
  var lessons = $('lessons');
  if (lessons && !lessons.querySelector('.lesson')) $('no-lessons').hidden = false;

  function go(url) {
    var shell = zav.shell();
    if (!shell || !shell.show(url)) location.href = url;
  }
  if (lessons) {
    lessons.addEventListener('click', function(e) {
      var button = e.target.closest('.lesson');
      if (!button) return;
      var id = parseInt(button.dataset.lessonId, 10) || 0;
      var all = lessons.querySelectorAll('.lesson');
      for (var i = 0; i < all.length; i++) all[i].classList.toggle('active', all[i] === button);
      var page = bookType === 1 ? 'main_trainingExt_ifm.tpl' : 'main_training_ifm.tpl';
      var book = parseInt(root.dataset.bookId, 10) || 0;
      var q = new URLSearchParams({
        bookType: String(bookType), mode: String(mode), bookId: String(book),
        lessonId: String(id), caller: home
      });
      go(page + '?' + q.toString());
    });
  }

  // Each home picks its book in a popup: the textbook home a textbook, the extension home and
  // the exercise homes an extension book (kept as their exercise book). The picker shows
  // this home again once a book is chosen.
  var picker = home === 'main_training.tpl' && bookType !== 1 ? 'pop_selectbook.tpl'
                                                               : 'pop_selectbookExt.tpl';
  var choose = $('choose-book');
  if (!zav.pageAvailable(picker)) {
    zav.markUnavailable(choose);
  } else {
    choose.addEventListener('click', function() {
      var self = home + '?bookType=' + bookType + '&mode=' + mode;
      zav.openPopup(picker + '?caller=' + encodeURIComponent(self));
    });
  }
})();
