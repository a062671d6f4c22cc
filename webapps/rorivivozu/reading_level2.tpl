<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>逐句练习</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page">
<div class="frame-head" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>"
     data-book-type="<TMPL_VAR BOOK_TYPE ESCAPE=HTML>" data-obj-id="<TMPL_VAR OBJ_ID ESCAPE=HTML>"
     data-book-id="<TMPL_VAR BOOK_ID ESCAPE=HTML>" data-lesson-id="<TMPL_VAR LESSON_ID ESCAPE=HTML>">
  <h1>逐句练习</h1>
</div>
<iframe class="frame-body" id="frame" title="句子"
  src="reading_level2_ifm.tpl?unitId=<TMPL_VAR UNIT_ID ESCAPE=URL>&amp;unitType=<TMPL_VAR UNIT_TYPE ESCAPE=URL>&amp;objId=<TMPL_VAR OBJ_ID ESCAPE=URL>&amp;evalState=<TMPL_VAR EVAL_STATE>&amp;cId=<TMPL_VAR CLAUSE_ID ESCAPE=URL>&amp;integralType=<TMPL_VAR INTEGRAL_TYPE>"></iframe>
<script src="js/zav.js"></script>
<script src="js/pages/training_outer.js"></script>
</body>
</html>
