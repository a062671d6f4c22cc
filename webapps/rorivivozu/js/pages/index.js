// The sign-in window: the remembered accounts, the teacher sign-in, errors in place, and
// the window's own minimise and close buttons.
(function() {
  'use strict';
  var $ = function(id) { return document.getElementById(id); };
  var form = $('form'), user = $('username'), pwd = $('password'), remember = $('remember');
  var message = $('message'), submit = $('submit'), list = $('accounts'), toggle = $('toggle');

  // The remembered accounts: name -> {stored: the stored password form or '', remember}.
  // A stored form goes back to the sign-in as it is; the page never sees a clear password.
  var accounts = new Map();
  // The stored form standing behind the password field, until the user types in it.
  var storedPassword = '';
  var kMask = '\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022';

  function showMessage(text) { message.textContent = text || ''; }

  function choose(name) {
    user.value = name;
    var entry = accounts.get(name);
    storedPassword = entry && entry.remember ? entry.stored : '';
    pwd.value = storedPassword ? kMask : '';
    remember.checked = !!(entry && entry.remember);
    list.hidden = true;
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
      b.textContent = name;
      b.addEventListener('click', function() { choose(name); pwd.focus(); });
      li.appendChild(b);
      list.appendChild(li);
    });
    toggle.hidden = accounts.size === 0;
    var last = info && typeof info.lastLoginUserName === 'string' ? info.lastLoginUserName : '';
    if (last && accounts.has(last)) choose(last);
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
  pwd.addEventListener('input', function() { storedPassword = ''; });
  toggle.addEventListener('click', function() { list.hidden = !list.hidden; });
  document.addEventListener('keydown', function(e) {
    if (e.key === 'Escape') list.hidden = true;
  });

  $('minimize').addEventListener('click', function() {
    zav.query('Window.Minimize').catch(function() {});
  });
  $('close').addEventListener('click', function() {
    zav.query('Window.Destroy').catch(function() { window.close(); });
  });

  function setBusy(busy) {
    submit.disabled = busy;
    submit.textContent = busy ? '正在登录…' : '登录';
  }

  form.addEventListener('submit', function(e) {
    e.preventDefault();
    var name = user.value.trim();
    var password = storedPassword || pwd.value;
    if (!name) { showMessage('请输入用户名'); user.focus(); return; }
    if (!password) { showMessage('请输入密码'); pwd.focus(); return; }
    showMessage('');
    setBusy(true);
    // Login type 2: the password sign-in (a hand-over token, when one is held, wins there).
    zav.request('NetLoginTeacher', name, password, remember.checked, 2).then(function(reply) {
      if (reply[0] === true) {
        zav.query('Window.Maximized').catch(function() {}).then(function() {
          location.href = 'main.html';
        });
        return;
      }
      setBusy(false);
      showMessage(typeof reply[1] === 'string' && reply[1] ? reply[1] : '网络连接失败');
    }, function(error) {
      setBusy(false);
      showMessage(error && error.message ? error.message : '网络连接失败');
    });
  });

  zav.query('Login.GetLoginInfo').then(function(text) {
    var info = null;
    try { info = JSON.parse(text); } catch (e) {}
    fillAccounts(info);
  }, function() {}).then(function() {
    (user.value ? pwd : user).focus();
    document.documentElement.dataset.ready = '1';
  });
})();
