<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>首页</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="home">
  <div class="card-title">
    <h1>今天是 <span id="today"><TMPL_VAR YEAR>年<TMPL_VAR MONTH>月<TMPL_VAR DAY>日</span></h1>
  </div>
  <div class="grid stats">
    <a class="card stat" id="todo" href="todohomework_list.tpl">
      <div class="value"><TMPL_VAR TODO_NUM></div>
      <div class="label">待完成作业</div>
    </a>
    <a class="card stat" id="overdue" href="overduehomework_list.tpl">
      <div class="value"><TMPL_VAR UNFINISH_NUM></div>
      <div class="label">已过期未完成</div>
    </a>
    <div class="card stat" id="week-count">
      <div class="value"><TMPL_VAR CJFX_NUM></div>
      <div class="label">近七天练习次数</div>
    </div>
    <div class="card stat" id="week-best">
      <div class="value score" data-score="<TMPL_VAR CJFX_SCORE ESCAPE=HTML>"><TMPL_VAR CJFX_SCORE></div>
      <div class="label">近七天最高日均分</div>
    </div>
  </div>
  <div class="card">
    <div class="card-title">
      <h2>近七天练习成绩</h2>
      <a id="exams" href="right_pqbklist.tpl"<TMPL_UNLESS HAS_EXAMINATION> hidden</TMPL_UNLESS>>有未评分的测试</a>
    </div>
    <TMPL_IF HAS_TRAIN_RECORD>
    <div class="days" id="days">
      <div class="day" data-score="<TMPL_VAR DAY1_SCORE>"><span class="value"><TMPL_VAR DAY1_SCORE></span><span class="bar"></span><span class="date"><TMPL_VAR DAY1_DATE></span></div>
      <div class="day" data-score="<TMPL_VAR DAY2_SCORE>"><span class="value"><TMPL_VAR DAY2_SCORE></span><span class="bar"></span><span class="date"><TMPL_VAR DAY2_DATE></span></div>
      <div class="day" data-score="<TMPL_VAR DAY3_SCORE>"><span class="value"><TMPL_VAR DAY3_SCORE></span><span class="bar"></span><span class="date"><TMPL_VAR DAY3_DATE></span></div>
      <div class="day" data-score="<TMPL_VAR DAY4_SCORE>"><span class="value"><TMPL_VAR DAY4_SCORE></span><span class="bar"></span><span class="date"><TMPL_VAR DAY4_DATE></span></div>
      <div class="day" data-score="<TMPL_VAR DAY5_SCORE>"><span class="value"><TMPL_VAR DAY5_SCORE></span><span class="bar"></span><span class="date"><TMPL_VAR DAY5_DATE></span></div>
      <div class="day" data-score="<TMPL_VAR DAY6_SCORE>"><span class="value"><TMPL_VAR DAY6_SCORE></span><span class="bar"></span><span class="date"><TMPL_VAR DAY6_DATE></span></div>
      <div class="day" data-score="<TMPL_VAR DAY7_SCORE>"><span class="value"><TMPL_VAR DAY7_SCORE></span><span class="bar"></span><span class="date"><TMPL_VAR DAY7_DATE></span></div>
    </div>
    <TMPL_ELSE>
    <div class="empty" id="no-records">近七天暂无练习记录</div>
    </TMPL_IF>
  </div>
</div>
<script src="js/zav.js"></script>
<script>
// Bars and colours from the scores the page holds; oldest day on the left. A day without
// practice has no score to colour. A link to a page not written yet shows as such.
(function() {
  document.querySelectorAll('a[href]').forEach(function(link) {
    if (!zav.pageAvailable(link.getAttribute('href'))) zav.markUnavailable(link);
  });
  function colour(node, score) { node.classList.add(score > 0 ? zav.scoreClass(score) : 'muted'); }
  var days = document.querySelectorAll('.day');
  for (var i = 0; i < days.length; i++) {
    var score = parseFloat(days[i].dataset.score) || 0;
    var bar = days[i].querySelector('.bar');
    bar.style.height = zav.percent(score) + '%';
    colour(days[i].querySelector('.value'), score);
  }
  var best = document.querySelector('#week-best .score');
  colour(best, parseFloat(best.dataset.score) || 0);
})();
</script>
</body>
</html>
