// Run by the web process in the top frame's document, in a script world of the layer's own,
// before the page's scripts run: reports what WebKit does not tell the browser side (the marked
// drag areas and whether focus is in an editable field) through the native function the web
// process put in that world. The page's own scripts and its frames live in other worlds: they
// can neither reach the function nor change this code.
(function() {
  var report = window.zavShellReport;
  if (typeof report !== 'function' || window.top !== window) return;
  delete window.zavShellReport;
  function post(m) {
    if (m.kind === 'focus') {
      report('focus', !!m.editable, '');
      return;
    }
    report('drag', false, m.regions.map(function(r) {
      return [r.x, r.y, r.w, r.h, r.drag ? 1 : 0].join(',');
    }).join(';'));
  }

  var plainInputs = ['button', 'submit', 'reset', 'checkbox', 'radio', 'image', 'file',
                     'hidden', 'range', 'color'];
  function editable(el) {
    if (el.isContentEditable) return true;
    if (el.tagName === 'TEXTAREA') return true;
    if (el.tagName === 'INPUT')
      return plainInputs.indexOf(String(el.type || 'text').toLowerCase()) < 0;
    return false;
  }
  var watched = new WeakSet();
  function watch(doc) {
    if (watched.has(doc)) return;
    watched.add(doc);
    doc.addEventListener('focusin', scheduleFocus, true);
    doc.addEventListener('focusout', scheduleFocus, true);
  }
  // A frame of the same origin is looked into. The document of a frame of another origin
  // cannot be seen: its fields get the keys, as in any browser.
  function focusedEditable(doc, depth) {
    var el = doc.activeElement;
    if (!el) return false;
    if (el.tagName === 'IFRAME' || el.tagName === 'FRAME') {
      var inner = null;
      try { inner = el.contentDocument; } catch (e) {}
      if (!inner) return true;
      if (depth > 16) return false;
      watch(inner);
      return focusedEditable(inner, depth + 1);
    }
    return editable(el);
  }
  var lastFocus = false, focusPending = false;
  function reportFocus() {
    focusPending = false;
    var now = focusedEditable(document, 0);
    if (now === lastFocus) return;
    lastFocus = now;
    post({kind: 'focus', editable: now});
  }
  // After the event: while focus moves, the old element has left and the new one not arrived.
  function scheduleFocus() {
    if (focusPending) return;
    focusPending = true;
    setTimeout(reportFocus, 0);
  }
  watch(document);
  window.addEventListener('blur', scheduleFocus, true);
  window.addEventListener('focus', scheduleFocus, true);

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
