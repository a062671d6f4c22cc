// The dubbing catalogue: a clip whose package is not here downloads with a progress bar; a
// clip that is here opens its dubbing task in the popup. A group without clips says so.
(function() {
  'use strict';
  var kTask = 'pop_dubbing.tpl';

  document.querySelector('.dubbing-tabs [data-tab="dub_list"]').classList.add('current');

  function taskAddress(unit) {
    return kTask + '?' + new URLSearchParams({
      caller: 'dub_list', unitId: unit.dataset.unitId, unitType: unit.dataset.unitType,
      objId: '0', bookType: '0', bookId: '0', lessonId: '0'
    }).toString();
  }

  function setState(unit, ready) {
    unit.classList.toggle('already_zipfile', ready);
    unit.classList.toggle('none_zipfile', !ready);
    var go = unit.querySelector('.go');
    go.textContent = ready ? '配音' : '下载';
    if (unit.dataset.enabled === '0' || (ready && !zav.pageAvailable(kTask))) zav.markUnavailable(go);
  }

  function download(unit) {
    var type = Number(unit.dataset.unitType), id = Number(unit.dataset.unitId);
    zav.downloadForCard(unit, unit.querySelector('.go'), function(done) {
      app.downloadUnitZipFile(type, id, unit.dataset.zip, done);
    }, function() { setState(unit, true); });
  }

  document.querySelectorAll('.dub-group').forEach(function(group) {
    group.querySelector('.empty').hidden = group.querySelector('.unit') !== null;
  });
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
      zav.openPopup(taskAddress(unit));
    });
  });
})();
