// The two shared-dubbing lists: the unit filter and, on the list of every user's dubbings,
// its pages; each row plays its dubbing in the popup, and on the user's own list 分享 /
// 取消分享 changes whether others see it. A list without rows says so.
(function() {
  'use strict';
  var $ = zav.$;
  var page = $('dubshare'), data = page.dataset;
  var list = data.list;
  var kPlayer = 'pop_dubbing_watch.tpl';
  var kFilmFolder = 'vidavo://webapps/film_wav_dl/';

  document.querySelector('.dubbing-tabs [data-tab="' + list + '"]').classList.add('current');

  function go(refUnitId, pageNo) {
    var q = new URLSearchParams({refUnitId: String(refUnitId)});
    if (list === 'dubshare_list') {
      q.set('pageNo', String(pageNo));
      q.set('pageNum', data.pageNum || '100');
    }
    location.href = list + '.tpl?' + q.toString();
  }

  var filter = $('unit-filter');
  filter.value = data.refUnitId || '0';
  if (filter.selectedIndex < 0) filter.value = '0';
  filter.addEventListener('change', function() { go(filter.value, 0); });

  // 刷新 brings the shared dubbings down from the service again (after what waits here, a
  // dubbing just published among it, has been sent).
  $('refresh').addEventListener('click', function() {
    var button = $('refresh');
    button.disabled = true;
    zav.showError($('refresh-error'), '');
    zav.request('SyncResultList', 1).then(function(reply) {
      if (reply[0] !== true) throw {message: ''};
      location.reload();
    }).catch(function(e) {
      button.disabled = false;
      zav.showError($('refresh-error'), zav.errorText(e, '刷新失败，请重试'));
    });
  });

  var rows = document.querySelectorAll('.dubshare-row');
  $('empty').hidden = rows.length > 0;
  $('rows').hidden = rows.length === 0;

  var pager = $('pager');
  if (pager) {
    var pageNo = parseInt(data.pageNo, 10) || 1, pageNums = parseInt(data.pageNums, 10) || 0;
    pager.hidden = pageNums <= 1;
    $('page-text').textContent = '第 ' + pageNo + ' / ' + pageNums + ' 页';
    $('prev').disabled = pageNo <= 1;
    $('next').disabled = pageNo >= pageNums;
    // The page index of the query counts from 0, the number shown from 1.
    $('prev').addEventListener('click', function() { go(filter.value, pageNo - 2); });
    $('next').addEventListener('click', function() { go(filter.value, pageNo); });
  }

  // A dubbing on the service plays from its address; one kept here from the program's folder.
  function playAddress(file) {
    return /^https?:\/\//i.test(file) ? file : kFilmFolder + encodeURIComponent(file);
  }

  function setShared(row, button) {
    var shared = row.dataset.publicType === '0';
    button.classList.toggle('delete_share_btn', shared);
    button.classList.toggle('add_share_btn', !shared);
    button.textContent = shared ? '取消分享' : '分享';
  }

  rows.forEach(function(row) {
    var picture = row.querySelector('img.unit-pic');
    if (picture) picture.addEventListener('error', function() {
      var frame = document.createElement('span');
      frame.className = 'unit-pic';
      picture.replaceWith(frame);
    });
    row.querySelector('.play').addEventListener('click', function() {
      zav.openPopup(kPlayer + '?caller=' + list + '&mp4File=' + playAddress(row.dataset.file) +
                    '&title=' + row.dataset.title);
    });
    var share = row.querySelector('.share');
    if (!share) return;
    setShared(row, share);
    var error = row.querySelector('.error-text');
    share.addEventListener('click', function() {
      var type = row.dataset.publicType === '0' ? 1 : 0;
      share.disabled = true;
      zav.showError(error, '');
      zav.query('Dubbing.UpdatePublishDubbingData', {
        unitId: Number(row.dataset.unitId), publicName: row.dataset.publicName, publicType: type
      }).then(function(answer) {
        var ok = false;
        try { ok = JSON.parse(answer).isSuccess === true; } catch (e) {}
        if (!ok) throw {message: ''};
        row.dataset.publicType = String(type);
        setShared(row, share);
      }).catch(function(e) {
        zav.showError(error, zav.errorText(e, '操作失败，请重试'));
      }).then(function() { share.disabled = false; });
    });
  });
})();
