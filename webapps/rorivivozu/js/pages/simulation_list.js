// The mock exams: each exam's three part units, whether all three packages are on the
// computer, and their download. 下载试题 fetches the parts not yet here one after another
// under one progress bar; a part can be started only once all three are here. A failure
// says so in place and leaves 下载试题 to try again.
(function() {
  'use strict';
  var kPartPage = 'pop_oraltest.tpl';

  function partsOf(exam) { return [].slice.call(exam.querySelectorAll('.exam-part')); }
  function ready(part) { return part.dataset.state === 'already_zipfile'; }

  function showState(exam) {
    var parts = partsOf(exam), have = parts.filter(ready).length, all = have === parts.length;
    exam.classList.toggle('already_zipfile', all);
    exam.classList.toggle('none_zipfile', !all);
    exam.querySelector('.exam-state').textContent =
        all ? '三个部分的试题都已下载' : '已下载 ' + have + '/' + parts.length + ' 个部分';
    exam.querySelector('.download').hidden = all;
    parts.forEach(function(part) { part.querySelector('.go').disabled = !all; });
  }

  function startAddress(part) {
    return kPartPage + '?' + new URLSearchParams({
      caller: 'simulation', unitId: part.dataset.unitId, unitType: part.dataset.unitType
    }).toString();
  }

  // Downloads the missing parts in turn; the bar shows the whole exam's share done.
  function download(exam) {
    var missing = partsOf(exam).filter(function(part) { return !ready(part); });
    var bar = exam.querySelector('.progress'), fill = bar.firstElementChild;
    var error = exam.querySelector('.error-text'), button = exam.querySelector('.download');
    zav.showError(error, '');
    fill.style.width = '0%';
    bar.hidden = false;
    button.disabled = true;
    var finish = function(failed) {
      bar.hidden = true;
      button.disabled = false;
      if (failed) zav.showError(error, '下载失败，请重试');
      showState(exam);
    };
    var next = function(at) {
      if (at >= missing.length) return finish(false);
      var part = missing[at], settled = false;
      var done = function(name, args) {
        if (settled) return;
        var status = String(args && args[2]);
        if (status === 'ZAV_OK') {
          settled = true;
          part.dataset.state = 'already_zipfile';
          fill.style.width = zav.percent(100 * (at + 1) / missing.length) + '%';
          next(at + 1);
        } else if (status === 'ZAV_ERROR') {
          settled = true;
          finish(true);
        } else {
          fill.style.width = zav.percent((100 * at + zav.percent(status)) / missing.length) + '%';
        }
      };
      try {
        app.downloadUnitZipFile(Number(part.dataset.unitType), Number(part.dataset.unitId),
                                part.dataset.zip, done);
      } catch (e) {
        done('', [0, 0, 'ZAV_ERROR']);
      }
    };
    next(0);
  }

  var exams = document.querySelectorAll('.exam');
  [].forEach.call(exams, function(exam) {
    // A picture that cannot be shown leaves an empty frame in its place.
    var picture = exam.querySelector('img.unit-pic');
    picture.addEventListener('error', function() {
      var frame = document.createElement('span');
      frame.className = 'unit-pic';
      picture.replaceWith(frame);
    });
    partsOf(exam).forEach(function(part) {
      var go = part.querySelector('.go');
      if (!zav.pageAvailable(kPartPage)) return zav.markUnavailable(go);
      go.addEventListener('click', function() { zav.openPopup(startAddress(part)); });
    });
    exam.querySelector('.download').addEventListener('click', function() { download(exam); });
    showState(exam);
  });
  var empty = zav.$('empty');
  if (empty) empty.hidden = exams.length > 0;
  document.documentElement.dataset.ready = '1';
})();
