// One page of a practice library's items inside the catalogue page: an item opens as a
// test in the shell's popup; the paging buttons move through the list with the same filters.
(function() {
  'use strict';
  var $ = zav.$;
  var root = $('items');
  var page = parseInt(root.dataset.pageNo, 10) || 1;

  if (!root.querySelector('.lib-item')) $('no-items').hidden = false;

  function go(to) {
    var q = new URLSearchParams(location.search);
    q.set('page', String(to));
    // The tag is Base64 as the catalogue page wrote it; URLSearchParams would turn its "+"
    // into "%2B", which the list does not decode.
    location.search = q.toString().replace(/%2B/g, '+').replace(/%2F/g, '/');
  }
  [['prev', page - 1], ['next', page + 1]].forEach(function(pair) {
    var button = $(pair[0]);
    if (button.classList.contains('p_cls_disable')) {
      button.disabled = true;
      return;
    }
    button.addEventListener('click', function() { go(pair[1]); });
  });
  root.addEventListener('click', function(e) {
    var open = e.target.closest('.open-test');
    if (!open) return;
    var item = open.closest('.lib-item');
    zav.openPopup(root.dataset.testPage + '?libItemID=' + (parseInt(item.dataset.itemId, 10) || 0));
  });
  // A picture that cannot be shown leaves its label alone.
  root.querySelectorAll('img.option-picture').forEach(function(picture) {
    picture.addEventListener('error', function() { picture.remove(); });
  });
  document.documentElement.dataset.ready = '1';
})();
