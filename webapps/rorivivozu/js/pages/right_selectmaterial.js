// The textbook selection panel: grade tabs reload the panel for another grade; choosing a
// book stores it as the user's current textbook and shows the training home.
(function() {
  'use strict';
  var $ = zav.$;
  var kGrades = [
    ['一年级', 3, 1], ['二年级', 3, 2], ['三年级', 3, 3], ['四年级', 3, 4], ['五年级', 3, 5],
    ['六年级', 3, 6], ['七年级', 2, 1], ['八年级', 2, 2], ['九年级', 2, 3], ['高一', 1, 1],
    ['高二', 1, 2], ['高三', 1, 3]
  ];
  var query = new URLSearchParams(location.search);
  var stage = Number(query.get('stageId') || 0), grade = Number(query.get('gradeId') || 0);
  if (!stage && !grade) { stage = 3; grade = 1; }
  kGrades.forEach(function(g) {
    var link = document.createElement('a');
    link.textContent = g[0];
    link.href = 'right_selectmaterial.tpl?stageId=' + g[1] + '&gradeId=' + g[2];
    if (g[1] === stage && g[2] === grade) link.className = 'current';
    $('grades').appendChild(link);
  });
  var books = document.querySelectorAll('.book-card');
  $('empty').hidden = books.length > 0;
  books.forEach(function(button) {
    button.addEventListener('click', function() {
      var id = Number(button.dataset.bookId);
      // The choice is kept by the browser: the page's own process holds no user rows.
      zav.query('Book.SetUserCurBook', {bookId: id}).then(function() {
        var shell = zav.shell();
        if (shell) { shell.close(); shell.show('main_training.tpl?bookType=0&mode=0'); }
      }, function() { zav.showError($('message'), '保存失败，请重试'); });
    });
  });
})();
