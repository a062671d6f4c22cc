// The outer frame of a book picker: the grade tabs (not on the phonics picker, whose books
// have no grade) and the list frame of the grade chosen, which is told who opened the
// picker. It opens on the user's own grade.
(function() {
  'use strict';
  var $ = zav.$;
  var kGrades = ['一年级', '二年级', '三年级', '四年级', '五年级', '六年级', '七年级', '八年级',
                 '九年级', '高一', '高二', '高三'];
  var root = $('picker'), list = $('list'), grades = $('grades');
  // The page road hands the query value on as it came, still percent-encoded.
  var caller = '';
  try { caller = decodeURIComponent(root.dataset.caller || ''); } catch (e) {}

  function show(key) {
    var q = new URLSearchParams();
    if (key) q.set('grade', key);
    if (caller) q.set('caller', caller);
    list.src = root.dataset.list + '?' + q.toString();
    if (!grades) return;
    grades.querySelectorAll('a').forEach(function(a) {
      var current = a.dataset.grade === key;
      a.classList.toggle('current', current);
      if (current) a.setAttribute('aria-current', 'true'); else a.removeAttribute('aria-current');
    });
  }

  document.addEventListener('keydown', function(e) {
    var shell = zav.shell();
    if (e.key === 'Escape' && shell) shell.close();
  });
  if (!grades) return show('');
  kGrades.forEach(function(word, i) {
    var a = document.createElement('a');
    a.textContent = word;
    a.href = '#';
    a.dataset.grade = 'g' + (i + 1);
    a.addEventListener('click', function(e) {
      e.preventDefault();
      show(a.dataset.grade);
    });
    grades.appendChild(a);
  });
  zav.query('User.GetCurUserInfo').then(function(text) {
    var info = {};
    try { info = JSON.parse(text) || {}; } catch (e) {}
    var at = kGrades.indexOf(info.gradeName);
    show('g' + (at >= 0 ? at + 1 : 1));
  }, function() { show('g1'); });
})();
