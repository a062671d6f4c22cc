// The training home of a contest stage and the frame of each of its resource groups. The home
// sizes every group frame to its content. A frame's resource whose package is not here
// downloads with a progress bar; one that is here opens its task in the popup: a reading
// (kinds 53 and 54), a test (55) or a dubbing (153); a task page not yet written is shown as
// not yet available. When the popup closes, the frame reads its scores again.
(function() {
  'use strict';
  var $ = zav.$;

  // The home: each group frame as tall as its page; the home is ready once every frame is.
  var frames = document.querySelectorAll('iframe.group-frame'), loaded = 0;
  function frameReady() {
    if (++loaded >= frames.length) document.documentElement.dataset.ready = '1';
  }
  frames.forEach(function(frame) {
    function fit() {
      try {
        var body = frame.contentDocument && frame.contentDocument.body;
        if (body) frame.style.height = body.scrollHeight + 'px';
      } catch (e) {}
    }
    var seen = false;
    function loaded() {
      fit();
      try {
        new frame.contentWindow.ResizeObserver(fit).observe(frame.contentDocument.body);
      } catch (e) {}
      if (!seen) frameReady();
      seen = true;
    }
    frame.addEventListener('load', loaded);
    // A frame may finish before this script runs, while the page still fetched it.
    try {
      var d = frame.contentDocument;
      if (d && d.readyState === 'complete' && d.location.href !== 'about:blank') loaded();
    } catch (e) {}
  });

  var group = $('group');
  if (!group) {
    if (!frames.length) document.documentElement.dataset.ready = '1';
    return;
  }
  var g = group.dataset;
  var kTasks = {53: 'pop_zvdsreading.tpl', 54: 'pop_zvdsreading.tpl', 55: 'pop_zvdstest_level2.tpl',
                153: 'pop_zvdsdubbing.tpl'};
  var kKinds = {53: '朗读', 54: '朗读', 55: '口语测试', 153: '配音'};

  function taskPage(res) { return kTasks[Number(res.dataset.resType)] || ''; }

  function taskAddress(res) {
    return taskPage(res) + '?' + new URLSearchParams({
      caller: 'main_trainingZvds', stageId: g.stageId, activityId: g.activityId,
      resGroupId: g.groupId, resId: res.dataset.resId, fileId: res.dataset.fileId,
      uploadAudio: res.dataset.uploadAudio, showScore: res.dataset.showScore
    }).toString();
  }

  function setState(res, ready) {
    res.classList.toggle('already_zipfile', ready);
    res.classList.toggle('none_zipfile', !ready);
    var go = res.querySelector('.go');
    go.textContent = ready ? '开始训练' : '下载';
    if (ready && (!taskPage(res) || !zav.pageAvailable(taskPage(res)))) zav.markUnavailable(go);
  }

  function download(res) {
    var type = Number(res.dataset.resType), id = Number(res.dataset.resId);
    zav.downloadForCard(res, res.querySelector('.go'), function(done) {
      app.downloadUnitZipFile(type, id, res.dataset.zip, done);
    }, function() { setState(res, true); });
  }

  document.querySelectorAll('.res').forEach(function(res) {
    var picture = res.querySelector('img.unit-pic');
    if (picture) picture.addEventListener('error', function() {
      var frame = document.createElement('span');
      frame.className = 'unit-pic cover-empty';
      frame.textContent = '暂无图片';
      picture.replaceWith(frame);
    });
    res.querySelector('.res-kind').textContent = kKinds[Number(res.dataset.resType)] || '';
    var score = res.querySelector('.res-score');
    if (score.dataset.score && g.showScore !== '0') {
      var value = Number.parseFloat(score.dataset.score);
      score.textContent = '得分 ' + score.dataset.score;
      if (isFinite(value)) score.classList.add(zav.scoreClass(value));
    } else {
      score.textContent = '';
    }
    setState(res, res.classList.contains('already_zipfile'));
    res.querySelector('.go').addEventListener('click', function() {
      if (res.classList.contains('none_zipfile')) return download(res);
      if (!taskPage(res)) return;
      zav.openPopup(taskAddress(res));
    });
  });
  // A task done in the popup shows its score here: the shell tells the home, around this frame.
  var home = window.parent !== window ? window.parent : window;
  home.addEventListener('zavpopupclosed', function() { location.reload(); });
  document.documentElement.dataset.ready = '1';
})();
