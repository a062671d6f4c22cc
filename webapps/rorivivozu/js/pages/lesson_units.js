// The units of a lesson: a unit whose files are not here downloads with a progress bar; a
// unit that is ready opens its training in the popup.
(function() {
  'use strict';
  var lesson = document.getElementById('lesson');
  var book = lesson.dataset;

  // The training page of each practice word; the query carries the unit and its book.
  var kTrainings = {
    action_12: 'pop_listenandsay.tpl',
    action_34: 'pop_reading.tpl',
    action_0: 'pop_reading.tpl',
    wordex: 'wordexlist.tpl'
  };

  function setState(unit, ready) {
    unit.classList.toggle('already_zipfile', ready);
    unit.classList.toggle('none_zipfile', !ready);
    unit.querySelector('.go').textContent = ready ? '练习' : '下载';
  }

  function trainingAddress(unit) {
    var q = new URLSearchParams({
      caller: 'lesson', unitId: unit.dataset.unitId, unitType: unit.dataset.unitType, objId: '0',
      bookType: book.bookType || '0', bookId: book.bookId || '0', lessonId: book.lessonId || '0'
    });
    if (book.evalState !== undefined) q.set('evalState', book.evalState);
    return (kTrainings[unit.dataset.action] || kTrainings.action_34) + '?' + q.toString();
  }

  function download(unit) {
    var bar = unit.querySelector('.progress'), fill = bar.firstElementChild;
    var error = unit.querySelector('.error-text'), go = unit.querySelector('.go');
    zav.showError(error, '');
    bar.hidden = false;
    go.disabled = true;
    var type = Number(unit.dataset.unitType), id = Number(unit.dataset.unitId);
    var done = function(name, args) {
      var status = String(args && args[2]);
      if (status === 'ZAV_OK') {
        bar.hidden = true;
        go.disabled = false;
        setState(unit, true);
      } else if (status === 'ZAV_ERROR') {
        bar.hidden = true;
        go.disabled = false;
        zav.showError(error, '下载失败，请重试');
      } else {
        fill.style.width = zav.percent(status) + '%';
      }
    };
    try {
      if (type === 23)
        app.downloadUnitZipFileEx(type, id, unit.dataset.zip, book.bookId || '0', done);
      else
        app.downloadUnitZipFile(type, id, unit.dataset.zip, done);
    } catch (e) {
      done('', [type, id, 'ZAV_ERROR']);
    }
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
