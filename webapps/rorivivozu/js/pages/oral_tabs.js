// The tabbed panels of oral practice: the home's tabs of the three parts and the mock exams,
// and a part's grade tabs. The page's controller says which tabs show and which is selected
// first; the chosen tab's page fills the frame below it (on the home a part's menu or the
// mock-exam list, in a part's menu its unit list for the grade). A page not written yet says
// so in place of the frame, which never stays blank. A panel without tabs shows its empty
// state only.
(function() {
  'use strict';
  var $ = zav.$;
  var root = document.querySelector('.page');
  var tabs = $('tabs'), frame = $('frame'), unavailable = $('unavailable');

  function pageOf(tab) {
    if (tab.dataset.page) return tab.dataset.page;
    return root.dataset.list + '?grade=' + encodeURIComponent(tab.dataset.grade || '');
  }

  function shown(tab) { return tab.style.display !== 'none'; }

  // A navigation started while the frame still loads the page before can be dropped; once a
  // page has loaded, a frame that shows another page than the chosen tab's is sent there again
  // (twice at most, so a page that cannot be shown never loops). A list that showed itself
  // again with more in its query (as after bringing its catalogue down) is still the page.
  var wanted = '', retries = 0;
  function showsWanted() {
    try {
      var shown = new URL(frame.contentWindow.location.href);
      var want = new URL(wanted, location.href);
      if (shown.pathname !== want.pathname) return false;
      var same = true;
      want.searchParams.forEach(function(value, key) {
        if (shown.searchParams.get(key) !== value) same = false;
      });
      return same;
    } catch (e) {
      return false;
    }
  }
  if (frame) frame.addEventListener('load', function() {
    if (!wanted || showsWanted() || retries >= 2) return;
    ++retries;
    frame.src = wanted;
  });

  function select(tab) {
    [].forEach.call(tabs.querySelectorAll('a'), function(a) {
      var current = a === tab;
      a.classList.toggle('current', current);
      a.classList.toggle('active', current);
      a.classList.toggle('blnormal', !current);
      if (current) a.setAttribute('aria-current', 'page'); else a.removeAttribute('aria-current');
    });
    var page = pageOf(tab), open = zav.pageAvailable(page);
    frame.hidden = !open;
    unavailable.hidden = open;
    wanted = open ? page : '';
    retries = 0;
    if (open) frame.src = page; else frame.removeAttribute('src');
  }

  if (tabs) {
    var links = [].filter.call(tabs.querySelectorAll('a'), shown);
    links.forEach(function(a) {
      a.addEventListener('click', function(e) {
        e.preventDefault();
        select(a);
      });
    });
    var first = links.filter(function(a) { return a.classList.contains('active'); })[0] || links[0];
    if (first) select(first);
  }
  document.documentElement.dataset.ready = '1';
})();
