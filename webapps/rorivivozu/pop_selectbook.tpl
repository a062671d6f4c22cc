<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>选择教材</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page picker" id="picker" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>" data-list="pop_selectbook_ifm.tpl">
  <div class="card-title"><h2 id="picker-title">选择教材</h2></div>
  <nav class="grade-tabs" id="grades" aria-label="年级"></nav>
  <iframe class="picker-frame" id="list" title="教材列表"></iframe>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/pop_selectbook.js"></script>
</body>
</html>
