<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>音标训练</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page">
<div class="frame-head" id="outer" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>">
  <h1>音标训练</h1>
  <span class="spacer"></span>
</div>
<iframe class="frame-body" id="frame" title="单词"
  src="pop_phonetic_ifm.tpl?unitId=<TMPL_VAR UNIT_ID ESCAPE=URL>&amp;unitType=<TMPL_VAR UNIT_TYPE ESCAPE=URL>&amp;objId=<TMPL_VAR OBJ_ID ESCAPE=URL>&amp;bookId=<TMPL_VAR BOOK_ID ESCAPE=URL>&amp;lessonId=<TMPL_VAR LESSON_ID ESCAPE=URL>&amp;evalState=<TMPL_VAR EVAL_STATE>"></iframe>
<script src="js/zav.js"></script>
<script src="js/pages/training_outer.js"></script>
</body>
</html>
