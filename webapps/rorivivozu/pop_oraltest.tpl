<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>口语测试</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page">
<div class="frame-head" id="oraltest" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>" data-unit-id="<TMPL_VAR UNIT_ID ESCAPE=HTML>"
     data-unit-type="<TMPL_VAR UNIT_TYPE ESCAPE=HTML>" data-answer-url="<TMPL_VAR ANSWER_URL ESCAPE=HTML>">
<TMPL_IF PREVIEW_IMG_URL>
  <img class="oral-preview" id="preview" alt="" src="<TMPL_VAR PREVIEW_IMG_URL ESCAPE=HTML>">
</TMPL_IF>
  <h1 class="one-line" id="unit-name" title="<TMPL_VAR UNIT_NAME ESCAPE=HTML>"><TMPL_IF UNIT_NAME><TMPL_VAR UNIT_NAME ESCAPE=HTML><TMPL_ELSE>口语测试</TMPL_IF></h1>
<TMPL_UNLESS TEST_ERROR>
  <span class="muted" id="full-mark">满分 <TMPL_VAR TOTAL_SCORE></span>
  <span class="muted" id="item-total"></span>
</TMPL_UNLESS>
  <span class="spacer"></span>
  <button class="btn" id="show-answer" type="button" hidden>查看答案</button>
</div>
<TMPL_IF TEST_ERROR>
<div class="page">
  <p class="empty" id="test-error"><TMPL_VAR TEST_ERROR ESCAPE=HTML></p>
</div>
<TMPL_ELSE>
<iframe class="frame-body" id="player" title="口语测试"
  src="pop_oraltest_level2.tpl?caller=<TMPL_VAR _CALLER_ ESCAPE=URL>&amp;unitId=<TMPL_VAR UNIT_ID ESCAPE=URL>&amp;unitType=<TMPL_VAR UNIT_TYPE ESCAPE=URL>"></iframe>
</TMPL_IF>
<div class="overlay" id="answer-dialog" hidden>
  <div class="popup answer-popup" role="dialog" aria-modal="true" aria-labelledby="answer-title">
    <div class="frame-head"><h2 id="answer-title">参考答案</h2><span class="spacer"></span>
      <button class="btn" id="answer-close" type="button">关闭</button></div>
    <!-- The answer page came with the download: sandboxed, under the download's own origin. -->
    <iframe id="answer-frame" title="参考答案" sandbox="allow-scripts allow-same-origin allow-forms allow-modals"
      referrerpolicy="no-referrer" src="about:blank"></iframe>
  </div>
</div>
<script type="application/json" id="oral-items"><TMPL_VAR JSON_ZNODES></script>
<script src="js/zav.js"></script>
<script src="js/pages/pop_oraltest.js"></script>
</body>
</html>
