// The exam trial. For a test, its paper runs inside on the trial's clock and rules (no tip,
// no exit rule, nothing kept). Without a test, the trial checks the devices with the
// program's trial media ("unit_zip_dl/1/0"): a greeting to hear, the microphone's level, and
// a model sentence to repeat into a take the teacher hears again.
(function() {
  'use strict';
  var $ = zav.$, kit = zav.training, T = zav.timedTest;
  var d = document.body.dataset;
  var kMedia = '../unit_zip_dl/1/0/';
  window.zavPqbkTrial = {testLong: Number(d.testLong) || 30, showResult: d.showResult};
  if (Number(d.testId) > 0) {
    $('paper').hidden = false;
    $('paper').src = 'pop_pqbk_level2.tpl?caller=testing&paperId=' + encodeURIComponent(d.paperId) +
        '&unitType=' + encodeURIComponent(d.unitType) + '&mode=' + encodeURIComponent(d.mode) +
        '&testId=' + encodeURIComponent(d.testId);
    return;
  }
  $('devices').hidden = false;
  $('trial-note').textContent = '开始考试前，请按顺序检查耳机和麦克风';
  $('play-entrance').addEventListener('click', function() {
    kit.play(kMedia + 'entrance.mp3', $('play-entrance'), $('entrance-error'));
  });
  $('mic-test').addEventListener('click', function() {
    T.checkMicrophone($('mic-test'), $('mic-level'), $('mic-status'), function() {});
  });
  $('play-model').addEventListener('click', function() {
    kit.play(kMedia + '0.mp3', $('play-model'), $('say-error'));
  });
  var take = '';
  $('say').addEventListener('click', function() {
    $('say').disabled = true;
    zav.showError($('say-error'), '');
    kit.recordAndScore({name: 'pq_trial', seconds: 5, refText: null, level: $('say-level')})
        .then(function(r) {
          take = r.wav;
          $('mine').disabled = false;
        }, function(e) { zav.showError($('say-error'), e.message); })
        .then(function() { $('say').disabled = false; });
  });
  $('mine').addEventListener('click', function() { kit.play(take, $('mine'), $('say-error')); });
  document.addEventListener('keydown', function(e) {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    e.preventDefault();
    var shell = zav.shell();
    if (shell) shell.close();
  });
  document.documentElement.dataset.ready = '1';
})();
