// The sign-in window: the remembered accounts, the teacher sign-in (typed, or by itself with
// a held start-up, hand-over or sign-on token), errors in place, and the window's own
// minimise and close buttons. Keys: Tab goes name, password, remember, sign in; Enter signs
// in from either field; the arrow keys in the name field open the remembered accounts.
(function() {
  'use strict';
  var $ = zav.$;
  var form = $('form'), user = $('username'), pwd = $('password'), remember = $('remember');
  var message = $('message'), submit = $('submit'), list = $('accounts'), toggle = $('toggle');

  // The remembered accounts: name -> {stored: the stored password form or '', remember}.
  // A stored form goes back to the sign-in as it is; the page never sees a clear password.
  var accounts = new Map();
  // The stored form standing behind the password field, until the user types in it.
  var storedPassword = '';
  var kMask = '\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022';

  function showMessage(text) { zav.showError(message, text); }

  function setListOpen(open) {
    list.hidden = !open;
    toggle.setAttribute('aria-expanded', open ? 'true' : 'false');
  }

  function choose(name) {
    user.value = name;
    var entry = accounts.get(name);
    storedPassword = entry && entry.remember ? entry.stored : '';
    pwd.value = storedPassword ? kMask : '';
    remember.checked = !!(entry && entry.remember);
    setListOpen(false);
    showMessage('');
  }

  function fillAccounts(info) {
    var results = info && info.pwdList && Array.isArray(info.pwdList.results)
        ? info.pwdList.results : [];
    results.forEach(function(item) {
      if (!item || typeof item.name !== 'string' || item.name === '') return;
      accounts.set(item.name, {
        stored: typeof item.pwd === 'string' ? item.pwd : '',
        remember: item.isRememberMe === true
      });
    });
    list.textContent = '';
    accounts.forEach(function(entry, name) {
      var li = document.createElement('li');
      var b = document.createElement('button');
      b.type = 'button';
      b.tabIndex = -1;  // reached with the arrow keys, so that Tab still goes to the password
      b.textContent = name;
      b.addEventListener('click', function() { choose(name); pwd.focus(); });
      li.appendChild(b);
      list.appendChild(li);
    });
    toggle.hidden = accounts.size === 0;
    var last = info && typeof info.lastLoginUserName === 'string' ? info.lastLoginUserName : '';
    if (last && accounts.has(last)) choose(last);
  }

  // The list's entries, and the one after `from` by `step` (wrapping), to move the focus.
  function listButtons() { return Array.prototype.slice.call(list.querySelectorAll('button')); }
  function focusEntry(from, step) {
    var all = listButtons();
    if (!all.length) return;
    var at = all.indexOf(from);
    at = at < 0 ? (step > 0 ? 0 : all.length - 1) : (at + step + all.length) % all.length;
    all[at].focus();
  }

  user.addEventListener('input', function() {
    var entry = accounts.get(user.value);
    storedPassword = '';
    if (pwd.value === kMask) pwd.value = '';
    if (entry && entry.remember && entry.stored) {
      storedPassword = entry.stored;
      pwd.value = kMask;
    }
  });
  user.addEventListener('keydown', function(e) {
    if ((e.key !== 'ArrowDown' && e.key !== 'ArrowUp') || accounts.size === 0) return;
    e.preventDefault();
    setListOpen(true);
    focusEntry(null, e.key === 'ArrowDown' ? 1 : -1);
  });
  list.addEventListener('keydown', function(e) {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      focusEntry(document.activeElement, e.key === 'ArrowDown' ? 1 : -1);
    } else if (e.key === 'Escape') {
      setListOpen(false);
      user.focus();
    }
  });
  // The list closes when the focus goes on past the name (Tab to the password), so that it
  // never covers the field the user types into.
  document.addEventListener('focusin', function(e) {
    if (!list.hidden && !user.parentNode.contains(e.target)) setListOpen(false);
  });
  // The mask stands for the remembered password: the first edit of the field drops it whole,
  // wherever the caret was, so that what is sent is only what was typed.
  pwd.addEventListener('focus', function() {
    if (storedPassword) pwd.select();
  });
  pwd.addEventListener('input', function() {
    if (storedPassword) pwd.value = pwd.value.split(kMask.charAt(0)).join('');
    storedPassword = '';
  });
  toggle.addEventListener('click', function() { setListOpen(list.hidden); });
  document.addEventListener('keydown', function(e) {
    if (e.key === 'Escape') setListOpen(false);
  });

  zav.windowButtons($('minimize'), $('close'));

  // One sign-in at a time. A token handed over while one runs is looked at again when that
  // one fails (the handler may have read its token before this one came).
  var signingIn = false, checkAgain = false;

  function setBusy(busy) {
    signingIn = busy;
    submit.disabled = busy;
    submit.textContent = busy ? '正在登录…' : '登录';
    form.setAttribute('aria-busy', busy ? 'true' : 'false');
  }

  // Login type 2: the password sign-in; a held hand-over or sign-on token wins over the
  // name and password in the handler, which also forgets the token, used or refused.
  function signIn(name, password, rememberIt) {
    showMessage('');
    setBusy(true);
    zav.request('NetLoginTeacher', name, password, rememberIt, 2).then(function(reply) {
      if (reply[0] === true) {
        zav.query('Window.Maximized').catch(function() {}).then(function() {
          location.href = 'main.html';
        });
        return;
      }
      failed(typeof reply[1] === 'string' && reply[1] ? reply[1] : zav.kNetworkFailed);
    }, function(error) {
      failed(zav.errorText(error, zav.kNetworkFailed));
    });
  }

  function failed(text) {
    setBusy(false);
    showMessage(text);
    if (checkAgain) {
      checkAgain = false;
      checkHeldToken();
    }
  }

  // A token signs in without typing. The page learns only that one is held; the token
  // itself never enters the page's markup.
  function signInWithHeldToken() {
    if (!signingIn) signIn('', '', false);
  }

  // Asks whether a start-up or hand-over token is held, and signs in with it.
  function checkHeldToken() {
    if (signingIn) {
      checkAgain = true;
      return Promise.resolve();
    }
    return zav.query('Login.GetAppToken').then(function(token) {
      if (typeof token === 'string' && token !== '') signInWithHeldToken();
    }, function() {});
  }

  form.addEventListener('submit', function(e) {
    e.preventDefault();
    setListOpen(false);
    if (signingIn) return;
    var name = user.value.trim();
    var password = storedPassword || pwd.value;
    if (!name) { showMessage('请输入用户名'); user.focus(); return; }
    if (!password) { showMessage('请输入密码'); pwd.focus(); return; }
    signIn(name, password, remember.checked);
  });

  // The browser calls handedOver when a second start hands a token over while this page
  // shows; the sign-on success page calls signedOn from a frame of this page.
  window.zavSignIn = {handedOver: checkHeldToken, signedOn: signInWithHeldToken};

  zav.query('Login.GetLoginInfo').then(function(text) {
    var info = null;
    try { info = JSON.parse(text); } catch (e) {}
    fillAccounts(info);
  }, function() {}).then(checkHeldToken).then(function() {
    if (!signingIn) (user.value ? pwd : user).focus();
    document.documentElement.dataset.ready = '1';
  });
})();
