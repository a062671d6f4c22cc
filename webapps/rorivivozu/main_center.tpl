<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>个人中心</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="center" id="center">
  <aside class="center-side">
    <div class="center-user">
      <span class="name one-line" id="user-name"></span>
      <span class="muted one-line" id="user-grade"></span>
    </div>
    <nav class="nav center-nav" id="center-nav" aria-label="个人中心">
      <a href="right_result.tpl" data-pane="right_result.tpl">练习成绩</a>
      <a href="upload_info.tpl" data-pane="upload_info.tpl">上传信息</a>
      <a href="main_msgcentre.tpl" data-shell="main_msgcentre.tpl">消息中心</a>
    </nav>
  </aside>
  <iframe class="center-pane" id="pane" name="pane" title="个人中心内容"></iframe>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/main_center.js"></script>
</body>
</html>
