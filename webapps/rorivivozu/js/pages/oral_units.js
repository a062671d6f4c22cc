// The units of an oral-practice list: a unit whose files are not here downloads its package
// with a progress bar; a unit that is ready opens its oral test in the popup; a unit the
// service has not opened shows so and opens nothing. On opening, the list brings the
// catalogue down from the service once and shows it anew ("synced=1" marks the second
// showing, so it never repeats).
(function() {
  'use strict';
  var list = document.getElementById('oral-units');
  var query = new URLSearchParams(location.search);
  if (query.get('synced') !== '1' && window.app) {
    zav.request('SyncPartList').then(function(reply) {
      if (reply[0] !== true) return;
      query.set('synced', '1');
      location.replace(location.pathname + '?' + query.toString());
    }, function() {});
  }
  var units = document.querySelectorAll('.oral-unit');
  document.getElementById('no-units').hidden = units.length > 0 ||
      !!document.getElementById('list-error');

  function setState(unit, ready) {
    unit.classList.toggle('already_zipfile', ready);
    unit.classList.toggle('none_zipfile', !ready);
    unit.querySelector('.go').textContent = ready ? '开始测试' : '下载';
    unit.querySelector('.state').textContent = ready ? '已下载' : '未下载';
  }

  function testAddress(unit) {
    return 'pop_oraltest.tpl?' + new URLSearchParams({
      caller: list.dataset.caller || '', unitId: unit.dataset.unitId,
      unitType: unit.dataset.unitType
    }).toString();
  }

  function download(unit) {
    var type = Number(unit.dataset.unitType), id = Number(unit.dataset.unitId);
    zav.downloadForCard(unit, unit.querySelector('.go'), function(done) {
      app.downloadUnitZipFile(type, id, unit.dataset.zip, done);
    }, function() { setState(unit, true); });
  }

  units.forEach(function(unit) {
    var picture = unit.querySelector('img.unit-pic');
    picture.addEventListener('error', function() {
      var frame = document.createElement('span');
      frame.className = 'unit-pic';
      picture.replaceWith(frame);
    });
    var go = unit.querySelector('.go');
    // Only the oral test list carries the open flag; the part lists' units are all open.
    if (unit.dataset.open === '0') {
      unit.classList.add('closed');
      go.textContent = '未开放';
      go.disabled = true;
      unit.querySelector('.state').textContent = '该单元暂未开放';
      return;
    }
    setState(unit, unit.classList.contains('already_zipfile'));
    go.addEventListener('click', function() {
      if (unit.classList.contains('none_zipfile')) return download(unit);
      zav.openPopup(testAddress(unit));
    });
  });
  document.documentElement.dataset.ready = '1';
})();
