<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>播放列表</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="playlist" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>" data-list-id="<TMPL_VAR PLAYLIST_ID ESCAPE=HTML>">
  <div class="card">
    <div class="card-title"><h2 class="clamp" id="list-name" title="<TMPL_VAR PLAYLIST_NAME ESCAPE=HTML>"><TMPL_IF PLAYLIST_NAME><TMPL_VAR PLAYLIST_NAME ESCAPE=HTML><TMPL_ELSE>播放列表</TMPL_IF></h2>
      <span class="muted one-line" id="now-playing"></span></div>
    <audio id="player" controls></audio>
    <ol class="tracks" id="tracks"></ol>
    <p class="empty" id="empty" hidden>暂无内容</p>
  </div>
</div>
<script type="application/json" id="playlist-data"><TMPL_IF PLAYLIST_DATAS><TMPL_VAR PLAYLIST_DATAS><TMPL_ELSE>[]</TMPL_IF></script>
<script src="js/zav.js"></script>
<script src="js/pages/pop_playlist.js"></script>
</body>
</html>
