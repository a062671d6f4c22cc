// The list frame of a book picker: choosing a book stores it as the current book of the home
// that opened the picker (the query's "caller"), closes the picker and shows that home again.
(function() {
  'use strict';
  var $ = zav.$;
  // The homes a picker may be opened from, and what each kind of list stores for them.
  var kHomes = ['main_training.tpl', 'main_trainingUnit.tpl', 'main_trainingSpecial.tpl',
                'main_phonics.tpl'];
  var kLists = {
    'pop_selectbook_ifm.tpl': {home: 'main_training.tpl?bookType=0&mode=0',
                               set: ['Book.SetUserCurBook', 'bookId']},
    'pop_selectbookExt_ifm.tpl': {home: 'main_training.tpl?bookType=1&mode=0',
                                  set: ['Book.SetUserCurBookExt', 'bookIdExt']},
    'pop_selectbookPhonics_ifm.tpl': {home: 'main_phonics.tpl',
                                      set: ['Book.SetUserCurBookPhonics', 'bookIdPhonics']}
  };
  var page = location.pathname.slice(location.pathname.lastIndexOf('/') + 1);
  var list = kLists[page] || kLists['pop_selectbook_ifm.tpl'];
  var caller = new URLSearchParams(location.search).get('caller') || '';
  var callerPage = caller.split(/[?#]/)[0];
  var home = kHomes.indexOf(callerPage) >= 0 ? caller : list.home;
  var set = list.set;
  // The exercise homes train the extension book chosen here as their exercise book.
  if (page === 'pop_selectbookExt_ifm.tpl' &&
      (callerPage === 'main_trainingUnit.tpl' || callerPage === 'main_trainingSpecial.tpl'))
    set = ['Book.SetUserCurBookExercise', 'bookIdExercise'];

  document.addEventListener('keydown', function(e) {
    var shell = zav.shell();
    if (e.key === 'Escape' && shell) shell.close();
  });
  var books = document.querySelectorAll('.book-card');
  $('empty').hidden = books.length > 0;
  books.forEach(function(button) {
    // A cover that cannot be shown leaves an empty frame in its place.
    var cover = button.querySelector('img.cover');
    cover.addEventListener('error', function() {
      var frame = document.createElement('span');
      frame.className = 'cover cover-empty';
      frame.textContent = '暂无封面';
      cover.replaceWith(frame);
    });
    button.addEventListener('click', function() {
      var parameters = {};
      parameters[set[1]] = Number(button.dataset.bookId);
      zav.query(set[0], parameters).then(function() {
        var shell = zav.shell();
        if (!shell) return;
        shell.show(home);
        shell.close();
      }, function() { zav.showError($('message'), '保存失败，请重试'); });
    });
  });
})();
