<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>我的播放列表</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page">
  <div class="card">
    <div class="card-title"><h2>我的播放列表</h2></div>
    <TMPL_IF PLAYLIST_INFO>
    <ul class="lists" id="lists">
<TMPL_LOOP PLAYLIST_INFO>
      <li><button class="lesson playlist" type="button" data-list-id="<TMPL_VAR PLAYLIST_ID ESCAPE=HTML>"><span class="name clamp" title="<TMPL_VAR PLAYLIST_NAME ESCAPE=HTML>"><TMPL_VAR PLAYLIST_NAME ESCAPE=HTML></span></button></li>
</TMPL_LOOP>
    </ul>
    <TMPL_ELSE>
    <p class="empty">暂无内容</p>
    </TMPL_IF>
  </div>
</div>
<script src="js/zav.js"></script>
<script>
  // A list opens in the popup with its recordings.
  document.querySelectorAll('.playlist').forEach(function(button) {
    button.addEventListener('click', function() {
      var address = 'pop_playlist.tpl?caller=right_playlist&playListId=' +
                    encodeURIComponent(button.dataset.listId);
      zav.openPopup(address);
    });
  });
</script>
</body>
</html>
