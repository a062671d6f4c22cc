<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>竞赛朗读</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page">
<div class="frame-head" id="outer" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>">
  <h1>竞赛朗读</h1>
  <span class="spacer"></span>
  <label class="muted" for="playlists">加入播放列表</label>
  <select class="field small" id="playlists">
    <option value="">不加入</option>
<TMPL_LOOP PLAYLIST_INFO>
    <option value="<TMPL_VAR PLAYLIST_ID ESCAPE=HTML>"><TMPL_VAR PLAYLIST_NAME ESCAPE=HTML></option>
</TMPL_LOOP>
  </select>
  <span class="muted" id="playlist-message"></span>
</div>
<iframe class="frame-body" id="frame" title="朗读"
  src="zvdsreading_ifm.tpl?stageId=<TMPL_VAR STAGE_ID ESCAPE=URL>&amp;activityId=<TMPL_VAR ACTIVITY_ID ESCAPE=URL>&amp;resGroupId=<TMPL_VAR RESGROUP_ID ESCAPE=URL>&amp;resId=<TMPL_VAR RES_ID ESCAPE=URL>&amp;uploadAudio=<TMPL_VAR UPLOAD_AUDIO>&amp;showScore=<TMPL_VAR SHOW_SCORE>"></iframe>
<script src="js/zav.js"></script>
<script src="js/pages/training_outer.js"></script>
</body>
</html>
