<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>待完成作业</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page homework-list" id="homework" data-list="todo" data-first-task="<TMPL_VAR TASKID_0>">
<TMPL_INCLUDE NAME=homework_head.inc>
  <div class="card">
    <table class="result-table hw-grid" id="grid" hidden>
      <thead><tr><th class="no">序号</th><th>作业内容</th><th class="time">开始时间</th><th class="time">截止时间</th><th class="action">操作</th></tr></thead>
      <tbody></tbody>
    </table>
    <div class="empty" id="empty" hidden>暂无待完成的作业<p>点“刷新”可从服务器取回老师新布置的作业。</p></div>
  </div>
</div>
<script type="application/json" id="grid-data"><TMPL_VAR GRID_DATAS></script>
<script src="js/zav.js"></script>
<script src="js/pages/homework_lists.js"></script>
</body>
</html>
