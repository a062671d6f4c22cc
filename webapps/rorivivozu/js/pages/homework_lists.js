// The homework lists (to-do, today, overdue, rework, history): the tree grid the to-do and
// history lists build from their "GRID_DATAS" rows, the scores in their colours, a task's row
// opening its details, the tab of the list shown, and "刷新", which brings the tasks from the
// service ("JsExt.SyncTaskList") and shows the list again.
(function() {
  'use strict';
  var $ = zav.$;
  var page = $('homework');
  var list = page.dataset.list;
  var titles = {todo: '待完成作业', today: '今日作业', overdue: '已过期作业', rework: '补做作业',
                history: '历史作业'};
  $('list-title').textContent = titles[list] || '作业';
  var tabs = {todo: 'todohomework_list.tpl', today: 'todayhomework_list.tpl',
              overdue: 'overduehomework_list.tpl', rework: 'overduehomework_list.tpl',
              history: 'historyhomework_list.tpl'};
  $('lists').querySelectorAll('a').forEach(function(tab) {
    if (tab.getAttribute('href') === tabs[list]) tab.classList.add('current');
  });

  var detailPage = 'homework_detail.tpl';
  function detailUrl(taskId) { return detailPage + '?taskId=' + encodeURIComponent(taskId); }

  function cell(row, className, text) {
    var td = document.createElement('td');
    if (className) td.className = className;
    if (text !== undefined) td.textContent = text;
    row.appendChild(td);
    return td;
  }
  // The name cell of a grid row, laid out inside a box of its own.
  function nameCell(row) {
    var box = document.createElement('div');
    box.className = 'hw-name';
    cell(row).appendChild(box);
    return box;
  }
  // A text from outside: one line in its box, the whole of it in the tooltip.
  function oneLine(parent, text, className) {
    var span = document.createElement('span');
    span.className = 'one-line' + (className ? ' ' + className : '');
    span.textContent = text;
    span.title = text;
    parent.appendChild(span);
    return span;
  }
  function scoreSpan(parent, text) {
    var span = document.createElement('span');
    span.className = 'result-score';
    span.dataset.score = text;
    span.textContent = text;
    parent.appendChild(span);
    return span;
  }
  function openLink(taskId, label, primary) {
    var a = document.createElement('a');
    a.className = 'btn open-task' + (primary ? ' primary' : '');
    a.href = detailUrl(taskId);
    a.textContent = label;
    return a;
  }

  // Task rows with a toggle for their unit rows, which follow them indented.
  function buildGrid(rows) {
    var grid = $('grid');
    var body = grid.querySelector('tbody');
    var unitRows = {};
    rows.forEach(function(r) {
      var tr = document.createElement('tr');
      tr.dataset.taskId = r.taskId;
      if (r.indent === 0) {
        tr.className = 'hw-task';
        cell(tr, 'no muted', r.rowNo);
        var name = nameCell(tr);
        var toggle = document.createElement('button');
        toggle.type = 'button';
        toggle.className = 'icon-btn hw-toggle';
        toggle.setAttribute('aria-expanded', 'true');
        toggle.title = '收起单元';
        toggle.textContent = '▾';
        toggle.addEventListener('click', function(e) {
          e.stopPropagation();
          var open = toggle.getAttribute('aria-expanded') !== 'true';
          toggle.setAttribute('aria-expanded', String(open));
          toggle.textContent = open ? '▾' : '▸';
          toggle.title = open ? '收起单元' : '展开单元';
          (unitRows[r.id] || []).forEach(function(u) { u.hidden = !open; });
        });
        name.appendChild(toggle);
        var label = document.createElement('span');
        label.className = 'hw-task-label';
        label.textContent = '作业 ' + r.rowNo + '（' + r.ftime + ' 布置）';
        name.appendChild(label);
        if (list === 'history') {
          cell(tr, 'time muted', r.etime);
          var points = cell(tr, 'points');
          if (r.taskScore !== undefined) scoreSpan(points, r.taskScore);
          var remark = cell(tr, 'remark');
          var text = document.createElement('span');
          text.className = 'clamp hw-remark';
          // The remark comes escaped for HTML; as markup it can only be text.
          text.innerHTML = r.taskRemark || '';
          text.title = text.textContent;
          remark.appendChild(text);
        } else {
          cell(tr, 'time muted', r.ftime);
          cell(tr, 'time muted', r.etime);
          cell(tr, 'action').appendChild(openLink(r.taskId, r.detail || '详情', true));
        }
      } else {
        tr.className = 'hw-unit';
        cell(tr, 'no');
        var unit = nameCell(tr);
        oneLine(unit, r.unitName, 'hw-unit-name');
        oneLine(unit, r.content, 'hw-unit-content muted');
        if (list === 'history') {
          cell(tr, 'time');
          var unitPoints = cell(tr, 'points hw-unit-score');
          unitPoints.textContent = r.unitScore;
          cell(tr, 'remark');
        } else {
          cell(tr, 'time');
          cell(tr, 'time');
          cell(tr, 'action');
        }
        var parentId = String(r.parent + 1);
        (unitRows[parentId] = unitRows[parentId] || []).push(tr);
      }
      body.appendChild(tr);
    });
    grid.hidden = rows.length === 0;
    $('empty').hidden = rows.length !== 0;
  }

  var rows = zav.data('grid-data');
  if ($('grid')) buildGrid(Array.isArray(rows) ? rows : []);

  // A click on a task's row, outside its own buttons, opens its details.
  document.querySelectorAll('#grid, #tasks').forEach(function(table) {
    table.addEventListener('click', function(e) {
      var tr = e.target.closest('tr.hw-task');
      if (!tr || e.target.closest('a, button') || !zav.pageAvailable(detailPage)) return;
      location.href = detailUrl(tr.dataset.taskId);
    });
  });
  // The rework view shows the task it was opened for.
  var chosen = page.dataset.chosenTask;
  if (chosen) {
    var row = document.querySelector('#tasks .hw-task[data-task-id="' + chosen + '"]');
    if (row) {
      row.classList.add('current');
      row.scrollIntoView({block: 'center'});
    }
  }

  document.querySelectorAll('.result-score').forEach(function(node) {
    var score = parseFloat(node.dataset.score);
    if (!isNaN(score)) node.classList.add(score > 0 ? zav.scoreClass(score) : 'muted');
  });
  document.querySelectorAll('a[href]').forEach(function(link) {
    if (!zav.pageAvailable(link.getAttribute('href'))) zav.markUnavailable(link);
  });

  var refresh = $('refresh');
  refresh.addEventListener('click', function() {
    refresh.disabled = true;
    refresh.textContent = '正在同步…';
    zav.showError($('sync-error'), '');
    zav.request('SyncTaskList').then(function(reply) {
      if (reply[0] !== true) throw {message: '作业同步失败，请稍后再试'};
      location.reload();
    }).catch(function(error) {
      refresh.disabled = false;
      refresh.textContent = '刷新';
      zav.showError($('sync-error'), zav.errorText(error, '作业同步失败，请检查网络后再试'));
    });
  });
  document.documentElement.dataset.ready = '1';
})();
