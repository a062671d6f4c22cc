<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>历史作业</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page homework-list" id="homework" data-list="history">
<TMPL_INCLUDE NAME=homework_head.inc>
  <div class="card">
    <table class="result-table hw-grid" id="grid" hidden>
      <thead><tr><th class="no">序号</th><th>作业内容</th><th class="time">截止时间</th><th class="points">得分</th><th class="remark">评语</th></tr></thead>
      <tbody></tbody>
    </table>
    <div class="empty" id="empty" hidden>暂无历史作业<p>提交过的作业和已过截止时间的作业会列在这里。</p></div>
  </div>
</div>
<script type="application/json" id="grid-data"><TMPL_VAR GRID_DATAS></script>
<script src="js/zav.js"></script>
<script src="js/pages/homework_lists.js"></script>
</body>
</html>
