<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>试考</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page" id="testing" data-paper-id="<TMPL_VAR PAPER_ID>" data-unit-type="<TMPL_VAR UNIT_TYPE>"
      data-mode="<TMPL_VAR EVAL_MODE>" data-test-type="<TMPL_VAR TEST_TYPE>" data-test-id="<TMPL_VAR TEST_ID>"
      data-test-mark="<TMPL_VAR TEST_ID_MARK>" data-send-dat="<TMPL_VAR SEND_DAT ESCAPE=HTML>"
      data-show-result="<TMPL_VAR SHOW_RESULT>" data-test-long="<TMPL_VAR TEST_LONG>"
      data-show-tip="<TMPL_VAR SHOW_OPERATION_TIP>" data-once-exit="<TMPL_VAR ONCE_EXIT_TEST>"
      data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>">
<div class="frame-head testing-head">
  <h1>试考</h1>
  <span class="muted" id="trial-note">试考限时 <TMPL_VAR TEST_LONG> 分钟，可随时退出</span>
  <span class="muted" id="trial-send"></span>
</div>
<iframe class="frame-body" id="paper" title="试卷" src="about:blank"></iframe>
<script src="js/zav.js"></script>
<script>
// The trial sets the paper's clock and rules, then opens the paper inside it.
(function() {
  'use strict';
  var d = document.body.dataset;
  window.zavPqbkTrial = {testLong: Number(d.testLong) || 30, showResult: d.showResult};
  zav.$('trial-send').textContent = d.sendDat === 'Y' ? '录音会随成绩上传' : '';
  zav.$('paper').src = 'pop_pqbk_level2.tpl?caller=testing&paperId=' + encodeURIComponent(d.paperId) +
      '&unitType=' + encodeURIComponent(d.unitType) + '&mode=' + encodeURIComponent(d.mode) +
      '&testId=' + encodeURIComponent(d.testId);
})();
</script>
</body>
</html>
