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
  <span class="muted" id="trial-note">试考限时 <TMPL_VAR TEST_LONG> 分钟，可随时退出，成绩不保存</span>
</div>
<!-- A test's paper is tried in the frame; without a test, the trial checks the devices with
     the program's own trial media. -->
<iframe class="frame-body" id="paper" title="试卷" src="about:blank" hidden></iframe>
<div class="frame-body report-body" id="devices" hidden>
  <div class="card">
    <div class="card-title"><h2>第一步 听力检测</h2><span class="muted">戴好耳机，能听到提示音即为正常</span></div>
    <div class="mic-row">
      <button class="btn" id="play-entrance" type="button">播放提示音</button>
      <span class="error-text" id="entrance-error"></span>
    </div>
  </div>
  <div class="card">
    <div class="card-title"><h2>第二步 麦克风检测</h2><span class="muted">请对着麦克风说一句话</span></div>
    <div class="mic-row">
      <button class="btn" id="mic-test" type="button">检测麦克风</button>
      <div class="progress level" id="mic-level"><span></span></div>
      <span class="muted" id="mic-status" role="status"></span>
    </div>
  </div>
  <div class="card">
    <div class="card-title"><h2>第三步 跟读练习</h2><span class="muted">先听示范，再录下自己的跟读，听一听是否清楚</span></div>
    <div class="mic-row">
      <button class="btn" id="play-model" type="button">听示范</button>
      <button class="btn primary" id="say" type="button">录音（5 秒）</button>
      <div class="progress level" id="say-level" hidden><span></span></div>
      <button class="btn" id="mine" type="button" disabled>我的录音</button>
      <span class="error-text" id="say-error"></span>
    </div>
  </div>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/training_kit.js"></script>
<script src="js/pages/timed_test.js"></script>
<script src="js/pages/pop_pqbk_testing.js"></script>
</body>
</html>
