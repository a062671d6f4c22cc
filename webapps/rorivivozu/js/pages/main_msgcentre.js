// The message centre: a notice opens and closes by its head; an unread one opened is marked
// read on the service and then here, and the shell's unread count follows. A notice the
// service could not take stays unread, with the failure under it, and is tried again when
// it is opened again.
(function() {
  'use strict';
  var $ = zav.$;

  function showUnread() {
    var n = document.querySelectorAll('.notice.unread').length;
    var any = !!document.querySelector('.notice');
    $('unread').textContent = !any ? '' : n > 0 ? '未读 ' + n + ' 条' : '全部已读';
  }

  function markRead(item) {
    if (!item.classList.contains('unread') || item.dataset.marking) return;
    var id = parseInt(item.dataset.id, 10);
    if (!Number.isInteger(id)) return;
    var error = item.querySelector('.notice-error');
    item.dataset.marking = '1';
    zav.request('ReadNotice', id).then(function(reply) {
      if (reply[0] !== true) throw {code: -2};
      return zav.query('Notice.SetReadNotice', {noticeId: id});
    }).then(function() {
      item.classList.remove('unread');
      item.classList.add('read');
      error.hidden = true;
      showUnread();
      var shell = zav.shell();
      if (shell) return shell.refreshMessages();
    }).catch(function(e) {
      error.hidden = false;
      zav.showError(error, e && e.code === -2 ? '标记已读失败，请稍后再试' : '网络连接失败，请稍后再试');
    }).then(function() {
      delete item.dataset.marking;
    });
  }

  function setOpen(item, open) {
    item.classList.toggle('open', open);
    item.querySelector('.notice-head').setAttribute('aria-expanded', String(open));
    item.querySelector('.notice-body').hidden = !open;
    if (open) markRead(item);
  }

  document.querySelectorAll('.notice').forEach(function(item) {
    item.querySelector('.notice-head').addEventListener('click', function() {
      setOpen(item, !item.classList.contains('open'));
    });
    if (item.classList.contains('open')) markRead(item);
  });
  showUnread();
  document.documentElement.dataset.ready = '1';
})();
