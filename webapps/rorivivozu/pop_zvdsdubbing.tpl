<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>比赛配音</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page">
<div class="frame-head" id="outer" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>">
  <h1>比赛配音</h1>
</div>
<iframe class="frame-body" id="frame" title="配音"
  src="pop_zvdsdubbing_ifm.tpl?caller=<TMPL_VAR _CALLER_ ESCAPE=URL>&amp;stageId=<TMPL_VAR STAGE_ID>&amp;activityId=<TMPL_VAR ACTIVITY_ID>&amp;resGroupId=<TMPL_VAR RES_GROUP_ID>&amp;resId=<TMPL_VAR RES_ID>&amp;fileId=<TMPL_VAR FILE_ID ESCAPE=URL>&amp;uploadAudio=<TMPL_VAR UPLOAD_AUDIO>&amp;showScore=<TMPL_VAR SHOW_SCORE>"></iframe>
<script src="js/zav.js"></script>
<script src="js/pages/training_outer.js"></script>
</body>
</html>
