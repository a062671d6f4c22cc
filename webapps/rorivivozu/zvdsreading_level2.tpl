<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>逐句练习</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page">
<div class="frame-head" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>">
  <h1>逐句练习</h1>
</div>
<iframe class="frame-body" id="frame" title="句子"
  src="zvdsreading_level2_ifm.tpl?fileId=<TMPL_VAR FILE_ID ESCAPE=URL>&amp;cId=<TMPL_VAR CLAUSE_ID ESCAPE=URL>&amp;stageId=<TMPL_VAR STAGE_ID ESCAPE=URL>&amp;activityId=<TMPL_VAR ACTIVITY_ID ESCAPE=URL>&amp;resGroupId=<TMPL_VAR RESGROUP_ID ESCAPE=URL>&amp;resId=<TMPL_VAR RES_ID ESCAPE=URL>&amp;uploadAudio=<TMPL_VAR UPLOAD_AUDIO>&amp;showScore=<TMPL_VAR SHOW_SCORE>"></iframe>
<script src="js/zav.js"></script>
<script src="js/pages/training_outer.js"></script>
</body>
</html>
