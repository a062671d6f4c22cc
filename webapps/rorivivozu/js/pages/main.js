// The shell after sign-in: the top bar (user, grade, unread messages, log-out, window
// buttons), the navigation from the teacher's menu, the content frame and the popup overlay.
// Pages inside reach it through zav.shell(): open(url) a popup, close() it, show(url) in
// the content frame, refreshMessages().
(function() {
  'use strict';
  var $ = zav.$;
  var content = $('content'), overlay = $('overlay'), popup = $('popup'), nav = $('nav');

  // The pages the navigation can show when the menu names none of its own.
  var kPages = [
    {label: '首页', url: 'main_afterlogin.tpl'},
    {label: '同步训练', url: 'main_training.tpl?bookType=0&mode=0'},
    {label: '拓展训练', url: 'main_training.tpl?bookType=1&mode=0'},
    {label: '单元练习', url: 'main_trainingUnit.tpl?bookType=0&mode=0'},
    {label: '专项训练', url: 'main_trainingSpecial.tpl?bookType=0&mode=0'},
    {label: '听力题库', url: 'listenlib_list.tpl'},
    {label: '词汇题库', url: 'lexionlib_list.tpl'},
    {label: '语法题库', url: 'grammarlib_list.tpl'},
    {label: '个人中心', url: 'main_center.tpl'},
    {label: '消息中心', url: 'main_msgcentre.tpl'},
    {label: '口语练习', url: 'right_simulation.tpl'},
    {label: '竞赛活动', url: 'content_contestlist.tpl'},
    {label: '卡通配音', url: 'dub_list.tpl'},
    {label: '在线测试', url: 'right_pqbklist.tpl'}
  ];

  // Only pages of this program's own folder: a plain file name with an optional query.
  function isOwnPage(url) {
    if (typeof url !== 'string' || url.length > 2048) return false;
    var name = url.split('?')[0];
    return /^[A-Za-z0-9_]+\.(tpl|html)$/.test(name) && url.indexOf('#') < 0;
  }

  // Shows `url` in the content frame. The entry of that page is highlighted; a page opened
  // from the one showing (a lesson's units from the training home) has no entry of its own,
  // so the entry it was opened from stays highlighted.
  function show(url) {
    if (!isOwnPage(url)) return false;
    content.src = url;
    highlight(url);
    return true;
  }

  // Marks the menu entry of `url` as current, if it has one.
  function highlight(url) {
    var links = nav.querySelectorAll('a');
    var entry = null;
    for (var i = 0; i < links.length && !entry; i++)
      if (links[i].dataset.url === url) entry = links[i];
    if (entry) {
      for (var k = 0; k < links.length; k++) {
        links[k].classList.toggle('current', links[k] === entry);
        if (links[k] === entry) links[k].setAttribute('aria-current', 'page');
        else links[k].removeAttribute('aria-current');
      }
    }
  }

  function buildNav(entries) {
    nav.textContent = '';
    entries.forEach(function(entry) {
      var a = document.createElement('a');
      a.href = entry.url;
      a.textContent = entry.label;
      a.title = entry.label;  // a long label ends in an ellipsis
      a.dataset.url = entry.url;
      if (!zav.pageAvailable(entry.url)) {
        zav.markUnavailable(a);
      } else {
        a.addEventListener('click', function(e) { e.preventDefault(); show(entry.url); });
      }
      // Enter follows a link by itself; Space does for a button, and the entries act as both.
      a.addEventListener('keydown', function(e) {
        if (e.key !== ' ') return;
        e.preventDefault();
        a.click();
      });
      nav.appendChild(a);
    });
  }

  // The menu text holds <item> elements: their text is the label, an own-page "url"
  // attribute the page; an item without one shows the page of the same label, if any.
  function menuEntries(text) {
    if (typeof text !== 'string' || text === '' || text.length > 1000000) return [];
    var doc = new DOMParser().parseFromString('<menu>' + text + '</menu>', 'application/xml');
    if (doc.getElementsByTagName('parsererror').length) return [];
    var out = [];
    var items = doc.getElementsByTagName('item');
    for (var i = 0; i < items.length; i++) {
      var label = (items[i].textContent || '').trim();
      var url = items[i].getAttribute('url');
      if (!isOwnPage(url)) {
        url = null;
        for (var k = 0; k < kPages.length; k++)
          if (kPages[k].label === label) url = kPages[k].url;
      }
      if (label && url) out.push({label: label, url: url});
    }
    return out;
  }

  function refreshMessages() {
    return zav.query('Notice.GetUnreadCount').then(function(text) {
      var n = 0;
      try { n = JSON.parse(text).unreadCount; } catch (e) {}
      $('message-count').textContent = String(Number.isInteger(n) && n > 0 ? n : 0);
    }, function() {});
  }

  function openPopup(url) {
    if (!isOwnPage(url)) return false;
    popup.src = url;
    overlay.hidden = false;
    $('popup-close').focus();
    return true;
  }
  function closePopup() {
    overlay.hidden = true;
    popup.src = 'about:blank';
    // The page in the content frame may show what the popup changed (a homework's scores):
    // it hears "zavpopupclosed".
    try { content.contentWindow.dispatchEvent(new Event('zavpopupclosed')); } catch (e) {}
  }
  // A page in the popup (or a frame inside it) whose work closing would drop defines
  // window.zavConfirmClose(close): it answers true while it asks the user, and runs close()
  // once they agree.
  function popupAsksFirst(win) {
    try {
      if (typeof win.zavConfirmClose === 'function' && win.zavConfirmClose(closePopup)) return true;
      for (var i = 0; i < win.frames.length; i++) if (popupAsksFirst(win.frames[i])) return true;
    } catch (e) {}
    return false;
  }
  function requestClose() {
    if (!overlay.hidden && !popupAsksFirst(popup.contentWindow)) closePopup();
  }

  window.zavShell = {open: openPopup, close: requestClose, show: show,
                     refreshMessages: refreshMessages};

  $('popup-close').addEventListener('click', requestClose);
  document.addEventListener('keydown', function(e) {
    if (e.key === 'Escape' && !overlay.hidden) requestClose();
  });
  var kMessagePage = 'main_msgcentre.tpl';
  if (zav.pageAvailable(kMessagePage))
    $('messages').addEventListener('click', function() { show(kMessagePage); });
  else
    zav.markUnavailable($('messages'));
  zav.windowButtons($('minimize'), $('close'));
  var maximized = true;
  $('maximize').addEventListener('click', function() {
    maximized = !maximized;
    zav.query(maximized ? 'Window.Maximized' : 'Window.Normal').catch(function() {});
  });
  // Log-out: the browser forgets the user, then the sign-in window comes back at its own
  // size.
  $('logout').addEventListener('click', function() {
    zav.query('User.LoginOut').catch(function() {}).then(function() {
      return zav.query('Window.Normal').catch(function() {});
    }).then(function() { location.href = 'index.html'; });
  });

  var userReady = zav.query('User.GetCurUserInfo').then(function(text) {
    var info = {};
    try { info = JSON.parse(text) || {}; } catch (e) {}
    var userName = typeof info.userNames === 'string' ? info.userNames : '';
    $('user-name').textContent = userName;
    $('user-name').title = userName;
    $('user-grade').textContent = typeof info.gradeName === 'string' ? info.gradeName : '';
  }, function() {});

  buildNav(kPages);
  var startPage = kPages[0].url;
  show(startPage);
  // The menu comes from the server, or the one stored at the last sign-in when it is down.
  var menuReady = zav.request('GetMenu').then(function(reply) {
    var entries = reply[0] === true ? menuEntries(reply[1]) : [];
    if (entries.length) {
      buildNav(entries);
      // The first page the program has (a menu may start with one it has not yet), unless
      // the user has opened another page while the menu was on its way.
      var showing = content.getAttribute('src');
      var first = entries.filter(function(e) { return zav.pageAvailable(e.url); })[0];
      if (showing !== startPage) highlight(showing);
      else if (first) show(first.url);
    }
  }, function() {});
  // The user's textbooks, and with them the practice libraries' catalogues, come down once
  // the shell is up; a page that lists books or libraries and was shown before they arrived
  // is shown again.
  var booksReady = zav.request('SyncBookListTeacher').then(function(reply) {
    if (reply[0] !== true) return;
    var page = String(content.getAttribute('src') || '').split('?')[0];
    var reloaded = /^(main_training|main_topic|main_phonics|main_phonetic|right_selectmaterial)/;
    var libraries = /^(listenlib_list|lexionlib_list|grammarlib_list)/;
    if (reloaded.test(page) || libraries.test(page))
      content.src = content.getAttribute('src');
  }, function() {});
  booksReady.then(function() { document.documentElement.dataset.books = '1'; });
  // The books that have exercise questions, for the exercise books' panel, after the books.
  booksReady.then(function() { return zav.request('SyncBookExerciseList'); }).then(function(reply) {
    var page = String(content.getAttribute('src') || '').split('?')[0];
    if (reply[0] === true && page === 'right_selectmaterialExercise.tpl')
      content.src = content.getAttribute('src');
  }, function() {}).then(function() { document.documentElement.dataset.exercise = '1'; });
  // So do the results kept on the service, once what waits here has been sent; the centre,
  // if it shows, is drawn again with them and with the books' unit names.
  var resultsReady = zav.request('SyncResultList', 1).catch(function() {});
  Promise.all([booksReady, resultsReady]).then(function() {
    var page = String(content.getAttribute('src') || '').split('?')[0];
    if (page === 'main_center.tpl') content.src = content.getAttribute('src');
    document.documentElement.dataset.results = '1';
  });
  // The server's notices come down once as well; the unread count follows them, and the
  // message centre, if it shows, is drawn again with them.
  zav.request('NoticeList').then(function() {
    var page = String(content.getAttribute('src') || '').split('?')[0];
    if (page === 'main_msgcentre.tpl') content.src = content.getAttribute('src');
    return refreshMessages();
  }, function() {});
  // The homework tasks and their remarks come down once as well. The start page takes the new
  // counts in place (a reload could swallow a navigation the user starts meanwhile); a
  // homework list, if one shows, is drawn again.
  var tasksReady = zav.request('SyncTaskList').then(function(reply) {
    if (reply[0] !== true) return;
    var page = String(content.getAttribute('src') || '').split('?')[0];
    var lists = /^(todohomework_list|todayhomework_list|overduehomework_list|overduehomework_rework|historyhomework_list)\.tpl$/;
    if (lists.test(page)) {
      content.src = content.getAttribute('src');
      return;
    }
    return zav.query('Menu.GetTaskListNum').then(function(text) {
      var counts = JSON.parse(text), home = content.contentDocument;
      var todo = home && home.querySelector('#todo .value');
      var overdue = home && home.querySelector('#overdue .value');
      if (todo) todo.textContent = String(counts.todayNum);
      if (overdue) overdue.textContent = String(counts.historyNum);
    });
  }).catch(function() {});
  tasksReady.then(function() { document.documentElement.dataset.tasks = '1'; });
  // The exams and their scores come down once as well, after the homework. An exam list, if
  // one shows, is drawn again; the start page shows or hides its link to the open exams.
  tasksReady.then(function() { return zav.request('SyncTestList'); }).then(function(reply) {
    if (reply[0] !== true) return;
    return zav.request('SyncTestHistoryList');
  }).then(function() {
    var page = String(content.getAttribute('src') || '').split('?')[0];
    if (/^right_pqbk(list|history)\.tpl$/.test(page)) {
      content.src = content.getAttribute('src');
      return;
    }
    return zav.query('Menu.GetPqbkListNum').then(function(text) {
      var home = content.contentDocument, link = home && home.getElementById('exams');
      if (link) link.hidden = !(JSON.parse(text).pqbkListNum > 0);
    });
  }).catch(function() {}).then(function() { document.documentElement.dataset.exams = '1'; });
  // The dubbing catalogue comes down once as well; a dubbing page, if one shows, is drawn
  // again with it. The shared dubbings came with the results.
  var dubbingPages = /^(dub_list|dubshare_list|my_dubshare_list)\.tpl$/;
  var filmsReady = zav.request('SyncFilmTrackList').catch(function() {});
  Promise.all([filmsReady, resultsReady]).then(function() {
    var page = String(content.getAttribute('src') || '').split('?')[0];
    if (dubbingPages.test(page)) content.src = content.getAttribute('src');
    document.documentElement.dataset.films = '1';
  });
  // The oral-practice catalogue (the part A, B and C units) comes down once as well; the
  // oral-practice home, if it shows, is drawn again with it.
  zav.request('SyncPartList').then(function(reply) {
    var page = String(content.getAttribute('src') || '').split('?')[0];
    if (reply[0] === true && page === 'right_simulation.tpl') content.src = content.getAttribute('src');
  }, function() {}).then(function() { document.documentElement.dataset.parts = '1'; });
  Promise.all([userReady, refreshMessages()]).then(function() {
    document.documentElement.dataset.ready = '1';
  });
  menuReady.then(function() { document.documentElement.dataset.menu = '1'; });
  // The contests, with the stages open to the user's city, come down once as well; a contest
  // list that shows (whatever the user opened in the frame) is drawn again with them.
  zav.request('ActivityList').then(function(reply) {
    var shown = null;
    try { shown = content.contentWindow.location; } catch (e) {}
    var name = shown ? String(shown.pathname).split('/').pop() : '';
    if (reply[0] === true && /^content_contestlist(_history)?\.tpl$/.test(name)) shown.reload();
  }, function() {}).then(function() { document.documentElement.dataset.contests = '1'; });
})();
