<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>答案与报告</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page" id="answer" data-unit-id="<TMPL_VAR UNIT_ID>" data-unit-type="<TMPL_VAR UNIT_TYPE>"
      data-mode="<TMPL_VAR MODE>" data-obj-id="<TMPL_VAR OBJ_ID>" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>">
<div class="frame-head">
  <h1>答案与报告</h1>
  <TMPL_IF RESULT><span class="muted">本次得分</span><span class="score one-line" id="result" title="<TMPL_VAR RESULT ESCAPE=HTML>"><TMPL_VAR RESULT ESCAPE=HTML></span></TMPL_IF>
  <span class="spacer"></span>
  <button class="btn" id="back" type="button">返回测验</button>
</div>
<TMPL_IF FRAME_URL>
<!-- The answer and report pages came with the download: they run sandboxed, under the
     download's own origin, and may neither open windows nor lead this page away. -->
<iframe class="frame-body" id="page" title="答案与报告" sandbox="allow-scripts allow-same-origin"
  referrerpolicy="no-referrer" src="<TMPL_VAR FRAME_URL ESCAPE=HTML>"></iframe>
<TMPL_ELSE>
<div class="frame-body empty" id="no-page">
<TMPL_IF URL>
  <p>这个页面不能在这里打开。</p>
<TMPL_ELSE>
  <p>这个测验没有可显示的答案或报告。</p>
</TMPL_IF>
</div>
</TMPL_IF>
<script src="js/zav.js"></script>
<script src="js/pages/pop_tasktest_answer.js"></script>
</body>
</html>
