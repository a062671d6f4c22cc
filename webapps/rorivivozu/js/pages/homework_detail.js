// One homework task: each unit lists the practice the task asks of it with its score (or
// "完成"), downloads its files with a progress bar while they are not here, and opens each
// practice's training in the popup with the task as its owner; when the popup closes the
// page comes again with the new scores. "提交作业" is offered once every unit has what the
// task asks: the task's results become ready ("Task.SubmitTask") and are sent
// ("JsExt.SyncResultList"), and the task leaves the to-do list.
(function() {
  'use strict';
  var $ = zav.$;
  var root = $('homework');
  var task = root.dataset;
  var query = new URLSearchParams(location.search);

  // The lists a task is opened from; "返回" leads to the one named as "caller".
  var kLists = ['todohomework_list.tpl', 'historyhomework_list.tpl', 'overduehomework_list.tpl',
                'todayhomework_list.tpl'];
  var back = $('back');
  if (kLists.indexOf(query.get('caller')) >= 0) back.href = query.get('caller');
  if (!zav.pageAvailable(back.getAttribute('href'))) {
    zav.markUnavailable(back);
  } else {
    back.addEventListener('click', function(e) {
      e.preventDefault();
      var shell = zav.shell();
      if (!shell || !shell.show(back.getAttribute('href'))) location.href = back.href;
    });
  }

  // Words are listened to and said or written down, texts read aloud or recited; each kind
  // keeps its result in one score cell (1 or 2; 0 for the other kinds of unit).
  var kPractices = {
    listen: {label: '跟读', slot: 1, page: 'pop_listenandsay.tpl'},
    dictate: {label: '听写', slot: 2, page: 'pop_dictation.tpl'},
    read: {label: '朗读', slot: 1, page: 'pop_reading.tpl'},
    recite: {label: '背诵', slot: 2, page: 'pop_recite.tpl'}
  };
  // The page of a unit of another kind, by unit type: the custom questions and the timed
  // test. A kind not listed has no training page yet.
  var kOtherPages = {10: 'pop_customjob.tpl', 11: 'pop_tasktest_level2.tpl'};

  function practicesOf(unit) {
    var type = Number(unit.dataset.unitType), action = unit.dataset.action;
    if (type === 0) {
      if (action === 'action_1') return [kPractices.listen];
      if (action === 'action_2') return [kPractices.dictate];
      return [kPractices.listen, kPractices.dictate];
    }
    if (type === 1) {
      if (action === 'action_3') return [kPractices.read];
      if (action === 'action_4') return [kPractices.recite];
      return [kPractices.read, kPractices.recite];
    }
    return [{label: type === 10 ? '答题' : '练习', slot: 0,
             page: kOtherPages[type] || ''}];
  }

  function trainingAddress(unit, practice) {
    var q = new URLSearchParams({
      caller: 'homework', unitId: unit.dataset.unitId, unitType: unit.dataset.unitType,
      objId: task.taskId, bookType: '0', bookId: '0', lessonId: '0', evalState: task.evalState
    });
    if (practice.page === 'pop_tasktest_level2.tpl') {
      q.set('mode', task.evalState);
      q.set('actionType', '0');
    }
    return practice.page + '?' + q.toString();
  }

  var opened = false;  // a training of this page is in the popup
  window.addEventListener('zavpopupclosed', function() {
    if (opened) location.reload();
  });

  function scoreNode(text) {
    var node = document.createElement('span');
    node.className = 'hw-score';
    if (!text) {
      node.textContent = '未完成';
      node.classList.add('muted');
    } else if (text === '完成') {
      node.textContent = text;
      node.classList.add('success-text');
    } else {
      node.textContent = text;
      node.classList.add(zav.scoreClass(parseFloat(text) || 0));
    }
    return node;
  }

  function buildPractices(unit) {
    var box = unit.querySelector('.practices');
    practicesOf(unit).forEach(function(practice) {
      var row = document.createElement('div');
      row.className = 'practice';
      var label = document.createElement('span');
      label.className = 'practice-label';
      label.textContent = practice.label;
      var go = document.createElement('button');
      go.type = 'button';
      go.className = 'btn go';
      go.textContent = '去练习';
      if (!practice.page || !zav.pageAvailable(practice.page)) {
        zav.markUnavailable(go);
      } else {
        go.addEventListener('click', function() {
          opened = true;
          zav.openPopup(trainingAddress(unit, practice));
        });
      }
      row.appendChild(label);
      row.appendChild(scoreNode(unit.dataset['score' + practice.slot]));
      row.appendChild(go);
      box.appendChild(row);
    });
  }

  function setReady(unit, ready) {
    unit.classList.toggle('already_zipfile', ready);
    unit.classList.toggle('none_zipfile', !ready);
    unit.querySelector('.download').hidden = ready;
    unit.querySelectorAll('.practice .go').forEach(function(go) { go.hidden = !ready; });
  }

  function download(unit) {
    var type = Number(unit.dataset.zipType), id = Number(unit.dataset.unitId);
    zav.downloadForCard(unit, unit.querySelector('.download'), function(done) {
      app.downloadUnitZipFile(type, id, unit.dataset.zip, done);
    }, function() { setReady(unit, true); });
  }

  document.querySelectorAll('.hw-unit').forEach(function(unit) {
    var picture = unit.querySelector('img.unit-pic');
    if (picture) picture.addEventListener('error', function() {
      var frame = document.createElement('span');
      frame.className = 'unit-pic';
      picture.replaceWith(frame);
    });
    buildPractices(unit);
    setReady(unit, unit.classList.contains('already_zipfile'));
    unit.querySelector('.download').addEventListener('click', function() { download(unit); });
  });
  var note = $('eval-note');
  if (note) note.hidden = task.evalState !== '1' || !document.querySelector('.hw-unit');

  // The submission.
  var submit = $('submit');
  if (!submit) return;
  var state = $('submit-state'), error = $('submit-error');
  var submitting = false;

  function showSubmitted(text) {
    task.submitted = '1';
    submit.hidden = true;
    state.className = 'success-text';
    state.textContent = text;
  }

  if (task.submitted === '1') {
    showSubmitted('作业已提交');
  } else if (task.canSubmit === '1') {
    state.className = '';
    state.textContent = document.querySelector('.hw-unit') ? '单元练习都已完成，可以提交作业'
                                                           : '可以提交作业';
  } else {
    submit.disabled = true;
    state.className = 'muted';
    state.textContent = '完成全部单元的练习后才能提交作业';
  }

  submit.addEventListener('click', function() {
    if (submitting || task.canSubmit !== '1' || task.submitted === '1') return;
    submitting = true;
    submit.disabled = true;
    zav.showError(error, '');
    zav.query('Task.SubmitTask', {taskId: Number(task.taskId)}).then(function(answer) {
      var ok = false;
      try { ok = JSON.parse(answer).isSuccess === true; } catch (e) {}
      if (!ok) throw {message: '提交失败，请重试'};
      showSubmitted('作业已提交，正在上传成绩…');
      return zav.request('SyncResultList', 0).then(function(reply) {
        task.uploaded = reply[0] === true ? '1' : '0';
        showSubmitted(reply[0] === true ? '作业已提交，成绩已上传'
                                        : '作业已提交，成绩稍后会再次上传');
      }, function() {
        task.uploaded = '0';
        showSubmitted('作业已提交，网络连接失败，成绩稍后会再次上传');
      });
    }).catch(function(e) {
      submitting = false;
      submit.disabled = false;
      zav.showError(error, zav.errorText(e, '提交失败，请重试'));
    });
  });
})();
