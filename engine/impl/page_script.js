// Injected into the program's pages before their own scripts: reports what WebKit does not
// tell the browser side (marked drag areas, focus in editable fields, console output) on the
// "zavShell" message channel.
(function() {
  if (window.__zavShellInstalled) return;
  window.__zavShellInstalled = true;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.zavShell;
  if (!channel) return;
  function post(o) { try { channel.postMessage(o); } catch (e) {} }

  var con = window.console;
  ['log', 'info', 'warn', 'error', 'debug'].forEach(function(kind) {
    var original = con[kind];
    con[kind] = function() {
      var parts = [];
      for (var i = 0; i < arguments.length; i++) {
        try { parts.push(String(arguments[i])); } catch (e) { parts.push('?'); }
      }
      var source = location.href, line = 0;
      try {
        var frames = String(new Error().stack).split('\n');
        var m = /^(?:[^@]*@)?(.*):(\d+):\d+$/.exec(frames[1] || '');
        if (m) { source = m[1]; line = parseInt(m[2], 10); }
      } catch (e) {}
      post({kind: 'console', message: parts.join(' '), source: source, line: line});
      if (original) return original.apply(con, arguments);
    };
  });
  window.addEventListener('error', function(e) {
    post({kind: 'console', message: 'Uncaught ' + (e.message || ''),
          source: e.filename || location.href, line: e.lineno || 0});
  });

  var plainInputs = ['button', 'submit', 'reset', 'checkbox', 'radio', 'image', 'file',
                     'hidden', 'range', 'color'];
  function editable(el) {
    if (!el) return false;
    if (el.isContentEditable) return true;
    if (el.tagName === 'TEXTAREA') return true;
    if (el.tagName === 'INPUT')
      return plainInputs.indexOf(String(el.type || 'text').toLowerCase()) < 0;
    return false;
  }
  document.addEventListener('focusin', function(e) {
    post({kind: 'focus', editable: editable(e.target)});
  }, true);
  document.addEventListener('focusout', function() {
    post({kind: 'focus', editable: false});
  }, true);

  if (window.top !== window) return;
  var last = null, pending = false;
  function collect() {
    pending = false;
    var out = [];
    var marked = document.querySelectorAll('[data-app-region]');
    for (var i = 0; i < marked.length; i++) {
      var v = marked[i].getAttribute('data-app-region');
      if (v !== 'drag' && v !== 'no-drag') continue;
      var r = marked[i].getBoundingClientRect();
      if (r.width <= 0 || r.height <= 0) continue;
      out.push({x: Math.floor(r.left), y: Math.floor(r.top), w: Math.ceil(r.width),
                h: Math.ceil(r.height), drag: v === 'drag'});
    }
    var text = JSON.stringify(out);
    if (text === last) return;
    last = text;
    post({kind: 'drag', regions: out});
  }
  function schedule() {
    if (pending) return;
    pending = true;
    (window.requestAnimationFrame || setTimeout)(collect);
  }
  new MutationObserver(schedule).observe(document, {attributes: true, childList: true,
                                                    subtree: true, characterData: true});
  window.addEventListener('resize', schedule);
  window.addEventListener('scroll', schedule, true);
  window.addEventListener('load', schedule);
  document.addEventListener('DOMContentLoaded', schedule);
  document.addEventListener('transitionend', schedule, true);
})();
