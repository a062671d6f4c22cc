<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>单词听写</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page">
<div class="frame-head" id="outer" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>">
  <h1>单词听写</h1>
  <a class="btn" id="to-level2" href="dictation_level2.tpl?caller=dictation&amp;unitId=<TMPL_VAR UNIT_ID ESCAPE=URL>&amp;unitType=<TMPL_VAR UNIT_TYPE ESCAPE=URL>&amp;objId=<TMPL_VAR OBJ_ID ESCAPE=URL>">乱序听写</a>
  <span class="spacer"></span>
</div>
<iframe class="frame-body" id="frame" title="单词"
  src="dictation_ifm.tpl?unitId=<TMPL_VAR UNIT_ID ESCAPE=URL>&amp;unitType=<TMPL_VAR UNIT_TYPE ESCAPE=URL>&amp;objId=<TMPL_VAR OBJ_ID ESCAPE=URL>&amp;bookType=<TMPL_VAR BOOK_TYPE ESCAPE=URL>&amp;bookId=<TMPL_VAR BOOK_ID ESCAPE=URL>&amp;lessonId=<TMPL_VAR LESSON_ID ESCAPE=URL>&amp;integralType=<TMPL_VAR INTEGRAL_TYPE>"></iframe>
<script src="js/zav.js"></script>
<script src="js/pages/training_outer.js"></script>
</body>
</html>
