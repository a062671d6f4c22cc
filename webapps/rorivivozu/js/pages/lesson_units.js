// The units of a lesson: a unit whose files are not here downloads with a progress bar; a
// unit that is ready opens its training in the popup, or shows as not yet available while
// its training page is not written. "返回" leads to the training home the lesson came from.
(function() {
  'use strict';
  var lesson = document.getElementById('lesson');
  var book = lesson.dataset;
  var query = new URLSearchParams(location.search);

  // The homes that list lessons; the query's "caller" names one of them, else the textbook
  // home is meant.
  var kHomes = ['main_training.tpl', 'main_trainingUnit.tpl'];
  var home = kHomes.indexOf(query.get('caller')) >= 0 ? query.get('caller') : kHomes[0];
  // The frames of the book pages sit below their lessons and have no way back of their own.
  var back = document.getElementById('back');
  if (back) {
    back.href = home + '?bookType=' + (parseInt(book.bookType, 10) || 0) + '&mode=' +
                (parseInt(query.get('mode'), 10) || 0);
    back.addEventListener('click', function(e) {
      e.preventDefault();
      var shell = zav.shell();
      if (!shell || !shell.show(back.getAttribute('href'))) location.href = back.href;
    });
  }

  // The training page of each practice word; the query carries the unit and its book. A
  // phonics unit's page follows from its unit type.
  var kTrainings = {
    action_12: 'pop_listenandsay.tpl',
    action_34: 'pop_reading.tpl',
    action_0: 'pop_reading.tpl',
    wordex: 'wordexlist.tpl',
    phonetic: 'pop_phonetic.tpl',
    phonics: ''
  };
  var kPhonicsTrainings = {
    14: 'pop_phonics_card.tpl',
    15: 'pop_phonics_game.tpl',
    16: 'pop_phonics_sentence.tpl',
    17: 'pop_phonics_video.tpl'
  };

  function trainingPage(unit) {
    var action = unit.dataset.action;
    if (action === 'phonics')
      return kPhonicsTrainings[Number(unit.dataset.unitType)] || kTrainings.phonics;
    return kTrainings.hasOwnProperty(action) ? kTrainings[action] : kTrainings.action_34;
  }

  function setState(unit, ready) {
    unit.classList.toggle('already_zipfile', ready);
    unit.classList.toggle('none_zipfile', !ready);
    var go = unit.querySelector('.go');
    go.textContent = ready ? '练习' : '下载';
    var page = trainingPage(unit);
    if (ready && (!page || !zav.pageAvailable(page))) zav.markUnavailable(go);
  }

  function trainingAddress(unit) {
    var q = new URLSearchParams({
      caller: 'lesson', unitId: unit.dataset.unitId, unitType: unit.dataset.unitType, objId: '0',
      bookType: book.bookType || '0', bookId: book.bookId || '0', lessonId: book.lessonId || '0'
    });
    if (book.evalState !== undefined) q.set('evalState', book.evalState);
    return trainingPage(unit) + '?' + q.toString();
  }

  function download(unit) {
    var type = Number(unit.dataset.unitType), id = Number(unit.dataset.unitId);
    zav.downloadForCard(unit, unit.querySelector('.go'), function(done) {
      if (type === 23)
        app.downloadUnitZipFileEx(type, id, unit.dataset.zip, book.bookId || '0', done);
      else
        app.downloadUnitZipFile(type, id, unit.dataset.zip, done);
    }, function() { setState(unit, true); });
  }

  document.querySelectorAll('.unit').forEach(function(unit) {
    // A picture that cannot be shown leaves an empty frame in its place.
    var picture = unit.querySelector('img.unit-pic');
    if (picture) picture.addEventListener('error', function() {
      var frame = document.createElement('span');
      frame.className = 'unit-pic';
      picture.replaceWith(frame);
    });
    setState(unit, unit.classList.contains('already_zipfile'));
    unit.querySelector('.go').addEventListener('click', function() {
      if (unit.classList.contains('none_zipfile')) return download(unit);
      zav.openPopup(trainingAddress(unit));
    });
  });
})();
