// The personal centre: the user's name, a navigation of its own and the pane its pages fill
// (the results first). The message centre opens in the shell's content frame, with its own
// entry. As the centre opens, the results kept on the service come down; the results page
// showing is then drawn again with them, its unit names from the core's unit map.
(function() {
  'use strict';
  var $ = zav.$;
  var pane = $('pane'), links = document.querySelectorAll('#center-nav a');

  function showPane(url) {
    pane.src = url;
    links.forEach(function(a) {
      var current = a.dataset.pane === url;
      a.classList.toggle('current', current);
      if (current) a.setAttribute('aria-current', 'page'); else a.removeAttribute('aria-current');
    });
  }
  links.forEach(function(a) {
    if (!zav.pageAvailable(a.getAttribute('href'))) return zav.markUnavailable(a);
    a.addEventListener('click', function(e) {
      e.preventDefault();
      if (a.dataset.pane) return showPane(a.dataset.pane);
      var shell = zav.shell();
      if (!shell || !shell.show(a.dataset.shell)) location.href = a.dataset.shell;
    });
  });

  zav.query('User.GetCurUserInfo').then(function(text) {
    var info = {};
    try { info = JSON.parse(text) || {}; } catch (e) {}
    var name = typeof info.userNames === 'string' ? info.userNames : '';
    $('user-name').textContent = name;
    $('user-name').title = name;
    $('user-grade').textContent = typeof info.gradeName === 'string' ? info.gradeName : '';
  }, function() {});

  function loadNames() {
    return zav.query('Result.LoadUnitTypeContentMap').catch(function() {});
  }
  loadNames().then(function() { showPane('right_result.tpl'); });
  $('sync-status').textContent = '正在同步练习记录…';
  zav.request('SyncResultList', 1).then(function(reply) {
    $('sync-status').textContent = reply[0] === true ? '' : '练习记录同步失败，显示本机记录';
    return loadNames();
  }, function() {
    $('sync-status').textContent = '网络连接失败，显示本机记录';
  }).then(function() {
    if (String(pane.getAttribute('src')).split('?')[0] === 'right_result.tpl') showPane('right_result.tpl');
    document.documentElement.dataset.synced = '1';
  });
})();
