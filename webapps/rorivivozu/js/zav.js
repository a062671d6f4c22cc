// The one wrapper of the bridge: pages call zav.query, zav.request and zav.listen, never
// zavQuery or app.sendMessage directly. Everything else is the `app` object's own natives.
// Also the small helpers every page script shares (zav.$, errors in place, percents, the
// shell's popup, the window buttons), so that no page writes its own, and the one busy
// indicator of every page: a spinner while a query or request is slow. Load it before the
// page's script.
(function() {
  'use strict';
  var zav = {};

  // The element of `id`, or null. Page scripts take it as their `$`.
  zav.$ = function(id) { return document.getElementById(id); };

  // The failure text of a request that got no answer, with what the user can do about it.
  // It starts with the bare text that the handlers send, which the pages recognise.
  var kNetworkFailedBare = '网络连接失败';
  zav.kNetworkFailed = kNetworkFailedBare + '，请检查网络后重试';

  // The busy indicator: shown once some query or request has been pending for kBusyDelayMs
  // (a quick answer never flashes it), hidden as soon as none is pending. Progress reports
  // (zav.listen) have their own bar and do not count.
  zav.kBusyDelayMs = 300;
  var pending = 0, busyTimer = null, busyNode = null;
  function showBusy(on) {
    if (on && !busyNode && document.body) {
      busyNode = document.createElement('div');
      busyNode.className = 'busy';
      busyNode.setAttribute('role', 'status');
      busyNode.setAttribute('aria-label', '正在加载');
      busyNode.appendChild(document.createElement('span')).className = 'spinner';
      document.body.appendChild(busyNode);
    }
    if (busyNode) busyNode.hidden = !on;
  }
  function busyStarted() {
    if (++pending === 1 && busyTimer === null) {
      busyTimer = setTimeout(function() {
        busyTimer = null;
        if (pending > 0) showBusy(true);
      }, zav.kBusyDelayMs);
    }
  }
  function busyEnded() {
    if (pending > 0) --pending;
    if (pending > 0) return;
    if (busyTimer !== null) clearTimeout(busyTimer);
    busyTimer = null;
    showBusy(false);
  }
  // `promise` counted as pending until it settles; the same promise back.
  function counted(promise) {
    busyStarted();
    promise.then(busyEnded, busyEnded);
    return promise;
  }

  // A dispatcher request ("Window.Minimize", "Login.GetLoginInfo", ...). `parameters` is an
  // object (sent as JSON) or omitted. Resolves with the answer text, rejects with
  // {code, message}.
  zav.query = function(request, parameters) {
    return counted(new Promise(function(resolve, reject) {
      if (typeof window.zavQuery !== 'function') {
        reject({code: -1, message: '程序接口不可用'});
        return;
      }
      var text = parameters === undefined ? '' : JSON.stringify(parameters);
      window.zavQuery({
        request: request,
        parameters: text,
        onSuccess: function(answer) { resolve(answer); },
        onFailure: function(code, message) { reject({code: code, message: message}); }
      });
    }));
  };

  // A "JsExt." request answered once: zav.request('NetLoginTeacher', name, pwd, true, 2)
  // resolves with the reply's argument array. The callback is dropped after its reply, and
  // after `zav.timeoutMs` without one (a request the handler does not answer), with
  // {code: -1}.
  zav.timeoutMs = 120000;
  zav.request = function(name) {
    var args = Array.prototype.slice.call(arguments, 1);
    return counted(new Promise(function(resolve, reject) {
      if (typeof window.app !== 'object' || !app.setMessageCallback) {
        reject({code: -1, message: '程序接口不可用'});
        return;
      }
      var key = null, timer = null;
      function finish() {
        if (timer !== null) clearTimeout(timer);
        if (key !== null) app.removeMessageCallback(key);
        key = null;
      }
      try {
        key = app.setMessageCallback('JsExt.' + name, function(replyName, replyArgs) {
          finish();
          resolve(replyArgs || []);
          return true;
        });
        timer = setTimeout(function() {
          finish();
          reject({code: -1, message: zav.kNetworkFailed});
        }, zav.timeoutMs);
        app.sendMessage(key, args);
      } catch (e) {
        finish();
        reject({code: -1, message: String(e && e.message || e)});
      }
    }));
  };

  // A "JsExt." request that reports before it ends (downloads, uploads, levels): every
  // message reaches onMessage(args); the returned handle sends the request and stops
  // listening.
  zav.listen = function(name, onMessage) {
    var key = app.setMessageCallback('JsExt.' + name, function(replyName, replyArgs) {
      onMessage(replyArgs || []);
      return true;
    });
    return {
      key: key,
      send: function() { app.sendMessage(key, Array.prototype.slice.call(arguments)); },
      // For handlers that take only their plain name and get the key as an argument
      // ("JsExt.Recording" [seconds, key]).
      sendPlain: function() {
        app.sendMessage('JsExt.' + name, Array.prototype.slice.call(arguments));
      },
      stop: function() { app.removeMessageCallback(key); }
    };
  };

  // The text to show for a failed request: its message, else `fallback`.
  zav.errorText = function(error, fallback) {
    return error && error.message ? error.message : fallback;
  };

  // Shows a failure in place in `node`, or clears it with an empty text: always as text,
  // never as markup, since messages come from the server. The bare network failure, as the
  // handlers send it, gets its next step.
  zav.showError = function(node, text) {
    node.textContent = text === kNetworkFailedBare ? zav.kNetworkFailed : text || '';
  };

  // A percent for a progress bar or a level: from 0 to 100, and 0 for what is no number.
  zav.percent = function(value) { return Math.max(0, Math.min(100, Number(value) || 0)); };

  // A package downloaded for one card of a list: the card's progress bar (".progress"), its
  // error text and `button` follow it. `start(done)` asks for the download with `done` as
  // its progress callback; `ready()` runs once it is unpacked; `failure` is said when it fails.
  zav.downloadForCard = function(card, button, start, ready, failure) {
    var bar = card.querySelector('.progress'), fill = bar.firstElementChild;
    var error = card.querySelector('.error-text');
    zav.showError(error, '');
    fill.style.width = '0%';
    bar.hidden = false;
    button.disabled = true;
    var done = function(name, args) {
      var status = String(args && args[2]);
      if (status !== 'ZAV_OK' && status !== 'ZAV_ERROR') {
        fill.style.width = zav.percent(status) + '%';
        return;
      }
      bar.hidden = true;
      button.disabled = false;
      if (status === 'ZAV_OK') ready();
      else zav.showError(error, failure || '下载失败，请重试');
    };
    try {
      start(done);
    } catch (e) {
      done('', [0, 0, 'ZAV_ERROR']);
    }
  };

  // The class of a score's colour.
  zav.scoreClass = function(score) {
    return score >= 85 ? 'score-high' : score >= 60 ? 'score-mid' : 'score-low';
  };

  // The JSON a template wrote into <script type="application/json" id=...>; null when absent.
  zav.data = function(id) {
    var node = document.getElementById(id);
    if (!node) return null;
    try { return JSON.parse(node.textContent); } catch (e) { return null; }
  };

  // The shell around this page (main.html), when the page runs inside it.
  zav.shell = function() {
    try {
      var w = window;
      while (w.parent && w.parent !== w) {
        w = w.parent;
        if (w.zavShell) return w.zavShell;
      }
    } catch (e) {}
    return null;
  };

  // Opens the page `url` in the shell's popup, or in this window when no shell is around.
  zav.openPopup = function(url) {
    var shell = zav.shell();
    if (shell) shell.open(url); else location.href = url;
  };

  // Pages that are linked before they are written. A link to one shows as not yet
  // available instead of opening an empty page; a page leaves the list once it is written.
  zav.unavailablePages = [];

  // Whether the page at `url` is written: its file name, before any "?" or "#", is not in
  // the list.
  zav.pageAvailable = function(url) {
    var path = String(url).split(/[?#]/)[0];
    return zav.unavailablePages.indexOf(path.slice(path.lastIndexOf('/') + 1)) < 0;
  };

  // Shows `el` as not yet available: muted, "暂未开放" as its tooltip, and a click on it does
  // nothing (caught before the element's own listeners).
  zav.markUnavailable = function(el) {
    if (!el || el.classList.contains('unavailable')) return;
    el.classList.add('unavailable');
    el.setAttribute('aria-disabled', 'true');
    el.title = '暂未开放';
    el.addEventListener('click', function(e) {
      e.preventDefault();
      e.stopImmediatePropagation();
    }, true);
  };

  // The frameless windows' own minimise and close buttons; a close the browser cannot do
  // closes the page.
  zav.windowButtons = function(minimize, close) {
    minimize.addEventListener('click', function() {
      zav.query('Window.Minimize').catch(function() {});
    });
    close.addEventListener('click', function() {
      zav.query('Window.Destroy').catch(function() { window.close(); });
    });
  };

  window.zav = zav;
})();
