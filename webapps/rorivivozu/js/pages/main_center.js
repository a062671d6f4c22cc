// The personal centre: the user's name, a navigation of its own and the pane its pages fill
// (the results first, their unit names from the core's unit map). The message centre opens
// in the shell's content frame, with its own entry.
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

  // The unit names come from the core's map, filled from the books kept here.
  zav.query('Result.LoadUnitTypeContentMap').catch(function() {}).then(function() {
    showPane('right_result.tpl');
    document.documentElement.dataset.ready = '1';
  });
})();
