<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>自然拼读 · 听音选词</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page">
<div class="frame-head" id="outer" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>" data-book-id="<TMPL_VAR BOOK_ID>"
     data-lesson-id="<TMPL_VAR LESSON_ID>">
  <h1>自然拼读 · 听音选词</h1>
  <TMPL_IF LESSON_NO><span class="muted one-line phonics-lesson" id="lesson-no" title="<TMPL_VAR LESSON_NO ESCAPE=HTML>"><TMPL_VAR LESSON_NO ESCAPE=HTML></span></TMPL_IF>
  <span class="spacer"></span>
</div>
<iframe class="frame-body" id="frame" title="游戏"
  src="pop_phonics_game_ifm.tpl?unitId=<TMPL_VAR UNIT_ID ESCAPE=URL>&amp;unitType=<TMPL_VAR UNIT_TYPE ESCAPE=URL>"></iframe>
<script src="js/zav.js"></script>
<script src="js/pages/training_outer.js"></script>
</body>
</html>
