// One exam's detail: the paper's sections with their full marks, the requirement and the
// graded proposals (shown as text); an open exam starts in the shell's popup or goes to the
// trial first; a scored one shows its answer and report pages, which came with the download,
// in a dialog of this page through the answer frame. The answer tips show until seen once.
(function() {
  'use strict';
  var $ = zav.$;
  var exam = $('exam').dataset;
  var scored = exam.mode === '1';
  var id = '&testId=' + encodeURIComponent(exam.testId) + '&paperId=' +
      encodeURIComponent(exam.paperId) + '&unitType=' + encodeURIComponent(exam.unitType);

  function el(tag, className, text) {
    var node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }
  function points(value) {
    var n = Number(value);
    return isFinite(n) ? String(Math.round(n * 10) / 10) : '';
  }

  $('back').href = scored ? 'right_pqbkhistory.tpl' : 'right_pqbklist.tpl';

  // The sections and their marks.
  var sections = zav.data('exam-sections'), items = zav.data('exam-items');
  var body = document.querySelector('#sections tbody');
  if (body) {
    var rows = Array.isArray(sections) ? sections : [];
    rows.forEach(function(section, i) {
      var tr = el('tr');
      tr.appendChild(el('td', 'no muted', String(i + 1)));
      var name = el('td');
      var text = typeof section.secName === 'string' && section.secName ? section.secName
                                                                           : String(section.secId || '');
      var span = el('span', 'clamp', text);
      span.title = text;
      name.appendChild(span);
      tr.appendChild(name);
      tr.appendChild(el('td', 'points', points(section.secScore)));
      body.appendChild(tr);
    });
    $('no-sections').hidden = rows.length > 0;
    $('sections').hidden = rows.length === 0;
    var count = Array.isArray(items) ? items.length : 0;
    $('item-count').textContent = count ? '共 ' + count + ' 题' : '';
  }

  // The graded proposals, as text.
  var box = $('proposals');
  if (box) {
    var levels = zav.data('exam-proposals');
    (Array.isArray(levels) ? levels : []).forEach(function(level) {
      box.appendChild(el('h3', '', typeof level.level === 'string' ? level.level : ''));
      var ul = el('ul');
      (Array.isArray(level.proposals) ? level.proposals : []).forEach(function(text) {
        if (typeof text === 'string') ul.appendChild(el('li', '', text));
      });
      box.appendChild(ul);
    });
    if (!box.childNodes.length && !$('requirement').textContent)
      box.appendChild(el('p', 'empty', '暂无评价标准'));
  }
  var preview = $('preview');
  if (preview) {
    if (!preview.getAttribute('src')) preview.closest('.preview').hidden = true;
    preview.addEventListener('error', function() { preview.closest('.preview').hidden = true; });
  }

  // A button that opens one of the program's pages, or says it is not available yet.
  function offer(button, page, open) {
    button.hidden = false;
    if (!zav.pageAvailable(page)) return zav.markUnavailable(button);
    button.addEventListener('click', open);
  }

  var missing = !!$('test-error');
  if (!scored) {
    var trial = $('trial');
    trial.hidden = false;
    if (!zav.pageAvailable(trial.getAttribute('href'))) zav.markUnavailable(trial);
    if (!missing) {
      offer($('start'), 'pop_pqbk_level2.tpl', function() {
        zav.openPopup('pop_pqbk_level2.tpl?caller=right_pqbklistdetail' + id + '&mode=0');
      });
    }
  }

  // The answer and report pages, in a dialog of this page.
  var dialog = $('answer-dialog'), frame = $('answer-frame');
  function openFrame(address) {
    frame.src = address;
    dialog.hidden = false;
    $('answer-close').focus();
  }
  function closeFrame() {
    if (dialog.hidden) return false;
    dialog.hidden = true;
    frame.src = 'about:blank';
    return true;
  }
  // A page of the download opens inside the answer frame; its address is already escaped
  // for an address, and the frame's query is read undecoded.
  function framed(address) {
    return 'pop_pqbk_answer.tpl?caller=right_pqbklistdetail' + id + '&url=' +
        address.replace(/[&#\s]/g, '') + '&result=' + encodeURIComponent(exam.result || '');
  }
  if (scored && !missing) {
    if (exam.answerUrl) {
      offer($('show-answer'), 'pop_pqbk_answer.tpl', function() { openFrame(framed(exam.answerUrl)); });
    }
    if (exam.reportUrl) {
      var own = exam.reportUrl === 'pop_pqbk_report.tpl';
      offer($('show-report'), own ? exam.reportUrl : 'pop_pqbk_answer.tpl', function() {
        openFrame(own ? exam.reportUrl : framed(exam.reportUrl));
      });
    }
    if (exam.showTips === 'true' && (exam.answerUrl || exam.reportUrl)) {
      $('answer-tips').hidden = false;
      $('tips-seen').addEventListener('click', function() {
        $('answer-tips').hidden = true;
        try { app.alreadyShowAnswerTips(); } catch (e) {}
      });
    }
  }
  $('answer-close').addEventListener('click', closeFrame);
  document.addEventListener('keydown', function(e) {
    if (e.key === 'Escape' && closeFrame()) e.preventDefault();
  });
  document.documentElement.dataset.ready = '1';
})();
