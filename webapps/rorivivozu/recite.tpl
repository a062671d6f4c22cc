<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>课文背诵</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page">
<div class="frame-head" id="outer" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>">
  <h1>课文背诵</h1>
  <a class="btn" id="to-reading" href="reading.tpl?caller=<TMPL_VAR _CALLER_ ESCAPE=URL>&amp;unitId=<TMPL_VAR UNIT_ID ESCAPE=URL>&amp;unitType=<TMPL_VAR UNIT_TYPE ESCAPE=URL>&amp;objId=<TMPL_VAR OBJ_ID ESCAPE=URL>&amp;bookType=<TMPL_VAR BOOK_TYPE ESCAPE=URL>&amp;bookId=<TMPL_VAR BOOK_ID ESCAPE=URL>&amp;lessonId=<TMPL_VAR LESSON_ID ESCAPE=URL>&amp;evalState=<TMPL_VAR EVAL_STATE>&amp;integralType=<TMPL_VAR INTEGRAL_TYPE>">朗读</a>
  <span class="spacer"></span>
</div>
<iframe class="frame-body" id="frame" title="课文"
  src="recite_ifm.tpl?unitId=<TMPL_VAR UNIT_ID ESCAPE=URL>&amp;unitType=<TMPL_VAR UNIT_TYPE ESCAPE=URL>&amp;objId=<TMPL_VAR OBJ_ID ESCAPE=URL>&amp;bookType=<TMPL_VAR BOOK_TYPE ESCAPE=URL>&amp;bookId=<TMPL_VAR BOOK_ID ESCAPE=URL>&amp;lessonId=<TMPL_VAR LESSON_ID ESCAPE=URL>&amp;evalState=<TMPL_VAR EVAL_STATE>&amp;integralType=<TMPL_VAR INTEGRAL_TYPE>"></iframe>
<script src="js/zav.js"></script>
<script src="js/pages/training_outer.js"></script>
</body>
</html>
