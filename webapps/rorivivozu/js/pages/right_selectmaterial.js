// The book selection panels (textbooks, extension books, exercise books, phonics books): the
// kind tabs switch panels for the same grade, the grade tabs reload the panel for another
// grade, and choosing a book stores it as the user's current book of that kind and shows the
// home that trains it.
(function() {
  'use strict';
  var $ = zav.$;
  var kGrades = [
    ['一年级', 3, 1], ['二年级', 3, 2], ['三年级', 3, 3], ['四年级', 3, 4], ['五年级', 3, 5],
    ['六年级', 3, 6], ['七年级', 2, 1], ['八年级', 2, 2], ['九年级', 2, 3], ['高一', 1, 1],
    ['高二', 1, 2], ['高三', 1, 3]
  ];
  // Per panel: the request that stores the choice, its parameter, and the home to show.
  var kPanels = {
    'right_selectmaterial.tpl':
        ['Book.SetUserCurBook', 'bookId', 'main_training.tpl?bookType=0&mode=0'],
    'right_selectmaterialExt.tpl':
        ['Book.SetUserCurBookExt', 'bookIdExt', 'main_training.tpl?bookType=1&mode=0'],
    'right_selectmaterialExercise.tpl':
        ['Book.SetUserCurBookExercise', 'bookIdExercise', 'main_trainingUnit.tpl?bookType=0&mode=0'],
    'right_selectmaterialPhonics.tpl':
        ['Book.SetUserCurBookPhonics', 'bookIdPhonics', 'main_phonics.tpl']
  };
  var page = location.pathname.slice(location.pathname.lastIndexOf('/') + 1);
  var panel = kPanels[page] || kPanels['right_selectmaterial.tpl'];
  var query = new URLSearchParams(location.search);
  var stage = Number(query.get('stageId') || 0), grade = Number(query.get('gradeId') || 0);
  if (!stage && !grade) { stage = 3; grade = 1; }
  var gradeQuery = '?stageId=' + stage + '&gradeId=' + grade;

  document.querySelectorAll('#kinds a').forEach(function(link) {
    var current = link.dataset.page === page;
    link.classList.toggle('current', current);
    if (current) link.setAttribute('aria-current', 'page');
    // The phonics books have no grade; every other panel keeps the grade chosen.
    if (link.dataset.page !== 'right_selectmaterialPhonics.tpl') link.href += gradeQuery;
  });
  var grades = $('grades');
  if (grades) {
    kGrades.forEach(function(g) {
      var link = document.createElement('a');
      link.textContent = g[0];
      link.href = page + '?stageId=' + g[1] + '&gradeId=' + g[2];
      if (g[1] === stage && g[2] === grade) link.className = 'current';
      grades.appendChild(link);
    });
  }
  var books = document.querySelectorAll('.book-card');
  $('empty').hidden = books.length > 0;
  books.forEach(function(button) {
    button.addEventListener('click', function() {
      var parameters = {};
      parameters[panel[1]] = Number(button.dataset.bookId);
      // The choice is kept by the browser: the page's own process holds no user rows.
      zav.query(panel[0], parameters).then(function() {
        var shell = zav.shell();
        if (shell) { shell.close(); shell.show(panel[2]); }
      }, function() { zav.showError($('message'), '保存失败，请重试'); });
    });
  });
})();
