// The upload page: the results still to send (listed by the page itself), how far the
// recordings have got (the upload queue's status requests, asked again while one is in
// flight), and 重新上传, which sends every waiting result and rebuilds the recording queue,
// then shows the list again with the outcome.
(function() {
  'use strict';
  var $ = zav.$;
  var kOutcomes = {
    sent: ['全部成绩已上传', 'success-text'],
    failed: ['部分成绩未能上传，请稍后重试', 'error-text'],
    offline: ['网络连接失败，请稍后重试', 'error-text']
  };

  var scores = document.querySelectorAll('.result-score');
  for (var i = 0; i < scores.length; i++) {
    var score = parseFloat(scores[i].dataset.score) || 0;
    scores[i].classList.add(score > 0 ? zav.scoreClass(score) : 'muted');
  }
  var waiting = document.querySelectorAll('tr.waiting').length;
  $('waiting-count').textContent = waiting ? waiting + ' 条' : '';

  function setStatus(text, kind) {
    $('status').textContent = text;
    $('status').className = kind || 'muted';
  }
  var outcome = kOutcomes[new URLSearchParams(location.search).get('last')];
  if (outcome) setStatus(outcome[0], outcome[1]);

  var timer = 0;
  function showRecordings() {
    clearTimeout(timer);
    return zav.request('HasUploadJobsJson').then(function(reply) {
      var p = {};
      try { p = JSON.parse(reply[1]) || {}; } catch (e) {}
      var total = Number(p.totalupload) || 0, done = Number(p.uploaded) || 0;
      var size = Number(p.totaluploadSize) || 0, sent = Number(p.uploadedSize) || 0;
      $('recording-text').textContent =
          total > 0 ? '录音：已上传 ' + done + ' / ' + total + ' 个' : '录音：暂无待上传的录音';
      // A bar only while there are recordings to send.
      $('recording-progress').hidden = total === 0;
      $('recording-bar').style.width = (size > 0 ? zav.percent(sent * 100 / size) : 0) + '%';
      // One in flight: its progress is asked for again.
      if (reply[0] === true && Number(p.uploadid) > 0 && done < total) timer = setTimeout(showRecordings, 1000);
    }, function() {
      $('recording-text').textContent = '录音：上传状态查询失败';
    });
  }

  var retry = $('retry');
  retry.addEventListener('click', function() {
    if (retry.disabled) return;
    retry.disabled = true;
    setStatus('正在上传…');
    zav.request('SyncResultList', 0).then(function(reply) {
      return reply[0] === true ? 'sent' : 'failed';
    }, function() { return 'offline'; }).then(function(last) {
      return zav.request('LoadResultWavList').catch(function() {}).then(function() {
        location.replace('upload_info.tpl?last=' + last);
      });
    });
  });

  zav.request('LoadResultWavList').catch(function() {}).then(showRecordings).then(function() {
    document.documentElement.dataset.ready = '1';
  });
})();
