<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>练习成绩</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="results">
  <div class="card">
    <div class="card-title">
      <h2>近七天练习</h2>
      <span class="muted" id="today">今天是 <TMPL_VAR YEAR>年<TMPL_VAR MONTH>月<TMPL_VAR DAY>日</span>
    </div>
    <TMPL_IF HAS_TRAIN_RECORD>
    <div class="days" id="days">
      <div class="day" data-score="<TMPL_VAR DAY1_SCORE>"><span class="value"><TMPL_VAR DAY1_SCORE></span><span class="bar"></span><span class="count"><TMPL_VAR DAY1_NUM>次</span><span class="date"><TMPL_VAR DAY1_DATE></span></div>
      <div class="day" data-score="<TMPL_VAR DAY2_SCORE>"><span class="value"><TMPL_VAR DAY2_SCORE></span><span class="bar"></span><span class="count"><TMPL_VAR DAY2_NUM>次</span><span class="date"><TMPL_VAR DAY2_DATE></span></div>
      <div class="day" data-score="<TMPL_VAR DAY3_SCORE>"><span class="value"><TMPL_VAR DAY3_SCORE></span><span class="bar"></span><span class="count"><TMPL_VAR DAY3_NUM>次</span><span class="date"><TMPL_VAR DAY3_DATE></span></div>
      <div class="day" data-score="<TMPL_VAR DAY4_SCORE>"><span class="value"><TMPL_VAR DAY4_SCORE></span><span class="bar"></span><span class="count"><TMPL_VAR DAY4_NUM>次</span><span class="date"><TMPL_VAR DAY4_DATE></span></div>
      <div class="day" data-score="<TMPL_VAR DAY5_SCORE>"><span class="value"><TMPL_VAR DAY5_SCORE></span><span class="bar"></span><span class="count"><TMPL_VAR DAY5_NUM>次</span><span class="date"><TMPL_VAR DAY5_DATE></span></div>
      <div class="day" data-score="<TMPL_VAR DAY6_SCORE>"><span class="value"><TMPL_VAR DAY6_SCORE></span><span class="bar"></span><span class="count"><TMPL_VAR DAY6_NUM>次</span><span class="date"><TMPL_VAR DAY6_DATE></span></div>
      <div class="day" data-score="<TMPL_VAR DAY7_SCORE>"><span class="value"><TMPL_VAR DAY7_SCORE></span><span class="bar"></span><span class="count"><TMPL_VAR DAY7_NUM>次</span><span class="date"><TMPL_VAR DAY7_DATE></span></div>
    </div>
    <TMPL_ELSE>
    <div class="empty" id="no-days">近七天暂无练习记录</div>
    </TMPL_IF>
  </div>
  <div class="card">
    <div class="card-title"><h2>练习记录</h2></div>
    <TMPL_IF RESULT_INFO>
    <table class="result-table" id="result-list">
      <thead><tr><th class="no">序号</th><th>练习</th><th>内容</th><th class="time">时间</th><th class="points">得分</th></tr></thead>
      <tbody>
<TMPL_LOOP RESULT_INFO>
        <tr><td class="no muted"><TMPL_VAR RESULT_NO></td><td><span class="one-line result-unit" title="<TMPL_VAR RESULT_UNIT ESCAPE=HTML>"><TMPL_VAR RESULT_UNIT ESCAPE=HTML></span></td><td><span class="clamp result-content" title="<TMPL_VAR RESULT_CONTENT ESCAPE=HTML>"><TMPL_VAR RESULT_CONTENT ESCAPE=HTML></span></td><td class="time muted"><TMPL_VAR RESULT_DATE ESCAPE=HTML></td><td class="points"><span class="result-score" data-score="<TMPL_VAR RESULT_SCORE>"><TMPL_VAR RESULT_SCORE></span></td></tr>
</TMPL_LOOP>
      </tbody>
    </table>
    <TMPL_ELSE>
    <div class="empty" id="no-results">暂无练习记录</div>
    </TMPL_IF>
  </div>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/right_result.js"></script>
</body>
</html>
