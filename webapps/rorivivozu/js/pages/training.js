// The training home pages: a lesson opens its unit list in the content frame; the book
// button opens the book picker of the book type.
(function() {
  'use strict';
  var root = document.getElementById('training');
  var bookType = parseInt(root.dataset.bookType, 10) || 0;
  var mode = parseInt(root.dataset.mode, 10) || 0;
  var lessons = document.getElementById('lessons');
  if (lessons && !lessons.querySelector('.lesson'))
    document.getElementById('no-lessons').hidden = false;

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
      go(page + '?bookType=' + bookType + '&mode=' + mode + '&bookId=' + book + '&lessonId=' + id);
    });
  }
  document.getElementById('choose-book').addEventListener('click', function() {
    var page = bookType === 1 ? 'pop_selectbookExt.tpl' : 'pop_selectbook.tpl';
    var shell = zav.shell();
    if (!shell || !shell.open(page + '?bookType=' + bookType)) location.href = page;
  });
})();
