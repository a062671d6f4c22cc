// The contest stage lists and details: the tabs and the year of the past stages, the refresh
// from the service, joining a stage, the stage's actions (a web address opens in a window of
// its own, a page of the program in place), and links to pages not written yet.
(function() {
  'use strict';
  var $ = zav.$;

  function markUnwrittenLinks() {
    document.querySelectorAll('a[href]').forEach(function(link) {
      if (!zav.pageAvailable(link.getAttribute('href'))) zav.markUnavailable(link);
    });
  }

  // Keeps the join in the user's database; the page is drawn again with it.
  function join(button, activityId, stageId, errorNode) {
    button.disabled = true;
    zav.showError(errorNode, '');
    zav.query('Activity.SetUserJoined', {activityId: Number(activityId), stageId: Number(stageId)})
        .then(function(text) {
          var answer = {};
          try { answer = JSON.parse(text) || {}; } catch (e) {}
          if (answer.isSuccess !== true) throw {message: '报名没有成功，请稍后再试'};
          location.reload();
        }).catch(function(error) {
          zav.showError(errorNode, zav.errorText(error, '报名没有成功，请稍后再试'));
          button.disabled = false;
        });
  }

  function listPage(page) {
    var history = page.dataset.list === 'history';
    var belong = page.dataset.belongType || '0';
    var tabs = document.querySelectorAll('#lists a');
    var current = tabs[history ? 1 : 0];
    current.classList.add('current');
    current.setAttribute('aria-current', 'page');
    if (history) {
      var select = $('year');
      var shown = parseInt(page.dataset.year, 10);
      var now = new Date().getFullYear();
      var years = [];
      for (var y = now; y > now - 10; y--) years.push(y);
      if (shown > 0 && years.indexOf(shown) < 0) years.push(shown);
      years.sort(function(a, b) { return b - a; }).forEach(function(year) {
        var option = document.createElement('option');
        option.value = option.textContent = String(year);
        select.appendChild(option);
      });
      select.value = String(shown);
      select.addEventListener('change', function() {
        location.href = 'content_contestlist_history.tpl?belongType=' +
            encodeURIComponent(belong) + '&filterYear=' + encodeURIComponent(select.value);
      });
    }
    var refresh = $('refresh'), error = $('sync-error');
    refresh.addEventListener('click', function() {
      refresh.disabled = true;
      zav.showError(error, '');
      zav.request('ActivityList').then(function(reply) {
        if (reply[0] !== true) throw {message: '竞赛没有全部同步下来，请稍后再试'};
        location.reload();
      }).catch(function(e) {
        zav.showError(error, zav.errorText(e, zav.kNetworkFailed));
        refresh.disabled = false;
      });
    });
    document.querySelectorAll('.stage .join').forEach(function(button) {
      var card = button.closest('.stage');
      button.addEventListener('click', function() {
        join(button, card.dataset.activityId, card.dataset.stageId, error);
      });
    });
  }

  function detailPage(page) {
    var history = page.dataset.history === '1';
    var actions = document.querySelectorAll('#actions .action');
    actions.forEach(function(action) {
      var href = action.getAttribute('href');
      if (href && /^https?:\/\//i.test(href)) {
        action.target = '_blank';
        action.rel = 'noopener noreferrer';
      }
    });
    var join_button = $('join');
    if (join_button) {
      join_button.addEventListener('click', function() {
        join(join_button, page.dataset.activityId, page.dataset.stageId, $('action-error'));
      });
    }
    if (!actions.length && !join_button && !$('training')) $('no-actions').hidden = false;
    // A stage whose actions have not come down yet asks the service for them once.
    if (!actions.length && !/[?&]synced=1/.test(location.search) && page.dataset.stageId !== '0') {
      zav.request(history ? 'ActivityHistoryInfo' : 'ActivityInfo', page.dataset.activityId,
                  page.dataset.stageId).then(function(reply) {
        if (reply[0] === true) location.replace(location.href + '&synced=1');
      }, function() {});
    }
  }

  var list = $('contests'), detail = $('stage');
  if (list) listPage(list);
  if (detail) detailPage(detail);
  markUnwrittenLinks();
  document.documentElement.dataset.ready = '1';
})();
