<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>音标练习</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page">
<div class="frame-head" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>">
  <h1>音标练习</h1>
</div>
<iframe class="frame-body" id="frame" title="单词"
  src="pop_phonetic_level2_ifm.tpl?unitId=<TMPL_VAR UNIT_ID ESCAPE=URL>&amp;unitType=<TMPL_VAR UNIT_TYPE ESCAPE=URL>&amp;evalState=<TMPL_VAR EVAL_STATE>&amp;wId=<TMPL_VAR WORD_ID ESCAPE=URL>"></iframe>
<script src="js/zav.js"></script>
<script src="js/pages/training_outer.js"></script>
</body>
</html>
