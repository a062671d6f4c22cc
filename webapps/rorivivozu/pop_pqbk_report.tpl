<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>成绩报告</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page" id="report">
<div class="frame-head">
  <h1 class="clamp" id="report-title">成绩报告</h1>
  <span class="spacer"></span>
  <button class="btn" id="export" type="button">导出考试录音</button>
  <button class="btn" id="back" type="button">返回考试</button>
</div>
<div class="frame-body report-body">
  <p class="muted" id="export-status" role="status"></p>
  <div class="card report-total" id="total" hidden>
    <span class="muted">总分</span><span class="score" id="total-score"></span>
    <span class="muted" id="total-full"></span>
  </div>
  <table class="result-table schedule" id="sections" hidden>
    <thead><tr><th>部分</th><th class="rec-score">得分</th><th class="rec-score">满分</th></tr></thead>
    <tbody></tbody>
  </table>
  <table class="result-table schedule" id="takes" hidden>
    <thead><tr><th class="no">序号</th><th>试题</th><th class="rec-score">评分</th><th class="rec-score">得分</th></tr></thead>
    <tbody></tbody>
  </table>
  <p class="empty" id="no-report" hidden>这里显示刚考完的试卷的成绩，已保存的成绩请在考试记录中查看。</p>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/training_kit.js"></script>
<script src="js/pages/timed_test.js"></script>
<script src="js/pages/pop_pqbk_report.js"></script>
</body>
</html>
