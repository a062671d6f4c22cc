// The page the sign-on web site's landing address turns into, once its token is held: it
// signs in with that token. Framed by the sign-in page, it lets that page sign in (so the
// window shows one state); on its own, it signs in here and opens the shell.
(function() {
  'use strict';
  var $ = zav.$;

  function finish() { document.documentElement.dataset.ready = '1'; }

  var host = null;
  try {
    if (window.parent !== window && window.parent.zavSignIn &&
        typeof window.parent.zavSignIn.signedOn === 'function')
      host = window.parent.zavSignIn;
  } catch (e) {}  // a parent of another origin is no sign-in page
  if (host) {
    host.signedOn();
    finish();
    return;
  }

  function failed(text) {
    $('spinner').hidden = true;
    $('state').textContent = '登录失败';
    zav.showError($('message'), text || '网络连接失败');
    $('back').hidden = false;
    $('back').focus();
    finish();
  }

  // The token itself stays with the program; the handler signs in with it and forgets it.
  zav.request('NetLoginTeacher', '', '', false, 2).then(function(reply) {
    if (reply[0] !== true) {
      failed(typeof reply[1] === 'string' ? reply[1] : '');
      return;
    }
    zav.query('Window.Maximized').catch(function() {}).then(function() {
      // The shell takes the whole window, even when the sign-on ran in a frame.
      try {
        window.top.location.href = 'main.html';
      } catch (e) {
        location.href = 'main.html';
      }
    });
  }, function(error) {
    failed(zav.errorText(error, ''));
  });
})();
