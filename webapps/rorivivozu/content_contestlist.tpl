<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>竞赛活动</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page contest-list" id="contests" data-list="current" data-belong-type="<TMPL_VAR BELONG_TYPE>" data-cur-stage="<TMPL_VAR CUR_STAGE_ID>">
<TMPL_INCLUDE NAME=contest_head.inc>
  <TMPL_IF STAGE_CARDS>
  <div class="grid stages" id="stage-list">
<TMPL_VAR STAGE_CARDS>
  </div>
  <TMPL_ELSE>
  <div class="card empty" id="empty">暂无进行中的竞赛<p>点“刷新”可从服务器取回本市和其他地区的竞赛。</p></div>
  </TMPL_IF>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/contest_pages.js"></script>
</body>
</html>
