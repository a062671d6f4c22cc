<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>趣味配音</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page">
<div class="frame-head" id="outer" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>">
  <h1>趣味配音</h1>
  <span class="spacer"></span>
  <span class="muted one-line" id="user-name" title="<TMPL_VAR USER_NAME ESCAPE=HTML>"><TMPL_VAR USER_NAME ESCAPE=HTML></span>
</div>
<iframe class="frame-body" id="frame" title="配音"
  data-query="unitId=<TMPL_VAR UNIT_ID ESCAPE=URL>&amp;unitType=<TMPL_VAR UNIT_TYPE ESCAPE=URL>&amp;objId=<TMPL_VAR OBJ_ID ESCAPE=URL>&amp;bookType=<TMPL_VAR BOOK_TYPE ESCAPE=URL>&amp;bookId=<TMPL_VAR BOOK_ID ESCAPE=URL>&amp;lessonId=<TMPL_VAR LESSON_ID ESCAPE=URL>&amp;evalState=<TMPL_VAR EVAL_STATE>&amp;aobjId=<TMPL_VAR AOBHID ESCAPE=URL>&amp;ataskType=<TMPL_VAR ATASKTYPE ESCAPE=URL>&amp;aunitId=<TMPL_VAR AUNITID ESCAPE=URL>&amp;ataskId=<TMPL_VAR ATASKID ESCAPE=URL>&amp;aunitType=<TMPL_VAR AUNITTYPE ESCAPE=URL>&amp;aquestionl=<TMPL_VAR AQUESTIONL ESCAPE=URL>&amp;aquestionw=<TMPL_VAR AQUESTIONW ESCAPE=URL>&amp;azipFile=<TMPL_VAR AZIPFILE ESCAPE=URL>"></iframe>
<script src="js/zav.js"></script>
<script src="js/pages/training_outer.js"></script>
<script src="js/pages/dubbing_frame.js"></script>
</body>
</html>
