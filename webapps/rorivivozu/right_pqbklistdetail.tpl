<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>测试详情</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page exam-detail" id="exam" data-test-id="<TMPL_VAR TEST_ID>" data-paper-id="<TMPL_VAR PAPER_ID>"
     data-unit-type="<TMPL_VAR UNIT_TYPE>" data-test-type="<TMPL_VAR TEST_TYPE>" data-mode="<TMPL_VAR MODE ESCAPE=HTML>"
     data-show-tips="<TMPL_VAR SHOW_ANSWER_TIPS>" data-answer-url="<TMPL_VAR ANSWER_URL ESCAPE=HTML>"
     data-report-url="<TMPL_VAR REPORT_URL ESCAPE=HTML>" data-result="<TMPL_VAR RESULT_CONTENT ESCAPE=HTML>" data-scored="<TMPL_IF RESULT_CONTENT>1<TMPL_ELSE><TMPL_IF REPORT_CONTENT>1<TMPL_ELSE><TMPL_IF ANSWER_STR>1<TMPL_ELSE>0</TMPL_IF></TMPL_IF></TMPL_IF>">
  <div class="page-head">
    <a class="btn" id="back" href="right_pqbklist.tpl">返回</a>
    <div class="head-text">
      <h1 class="clamp" id="paper-name" title="<TMPL_VAR PAPER_NAME ESCAPE=HTML>"><TMPL_IF PAPER_NAME><TMPL_VAR PAPER_NAME ESCAPE=HTML><TMPL_ELSE>测试详情</TMPL_IF></h1>
      <p class="muted one-line" id="paper-facts" title="<TMPL_VAR GRADE_NAME ESCAPE=HTML> <TMPL_VAR USER_AREA ESCAPE=HTML>"><TMPL_UNLESS TEST_ERROR>满分 <span id="total-score"><TMPL_VAR TOTAL_SCORE></span> 分</TMPL_UNLESS><TMPL_IF GRADE_NAME> · <TMPL_VAR GRADE_NAME ESCAPE=HTML></TMPL_IF><TMPL_IF USER_AREA> · <TMPL_VAR USER_AREA ESCAPE=HTML></TMPL_IF></p>
    </div>
    <a class="btn" id="trial" href="right_pqbktesting.tpl?testId=<TMPL_VAR TEST_ID>&amp;paperId=<TMPL_VAR PAPER_ID>&amp;unitType=<TMPL_VAR UNIT_TYPE>&amp;testType=<TMPL_VAR TEST_TYPE>&amp;mode=<TMPL_VAR MODE ESCAPE=URL>" hidden>考前试音</a>
    <button class="btn" id="show-answer" type="button" hidden>查看答案</button>
    <button class="btn" id="show-report" type="button" hidden>查看报告</button>
    <button class="btn primary" id="start" type="button" hidden>开始测试</button>
  </div>
  <div class="card tip" id="answer-tips" hidden>
    <p>提示：“查看答案”里有每道题的参考答案，对照自己的录音找出差距；“查看报告”里是这次测试的评价。</p>
    <button class="btn" id="tips-seen" type="button">知道了</button>
  </div>
<TMPL_IF REPORT_CONTENT>
  <section class="card">
    <div class="card-title"><h2>老师评语</h2></div>
    <p class="requirement" id="report-content"><TMPL_VAR REPORT_CONTENT ESCAPE=HTML></p>
  </section>
</TMPL_IF>
<TMPL_IF TEST_ERROR>
  <section class="card"><p class="empty" id="test-error"><TMPL_VAR TEST_ERROR ESCAPE=HTML></p></section>
<TMPL_ELSE>
  <div class="exam-body">
    <section class="card">
      <div class="card-title"><h2>试卷结构</h2><span class="muted" id="item-count"></span></div>
      <table class="result-table" id="sections">
        <thead><tr><th class="no">序号</th><th>大题</th><th class="points">满分</th></tr></thead>
        <tbody></tbody>
      </table>
      <p class="empty" id="no-sections" hidden>这份试卷没有题目</p>
    </section>
    <div class="exam-side">
      <section class="card preview">
        <img alt="试卷预览" id="preview" src="<TMPL_VAR PREVIEW_IMG_URL ESCAPE=HTML>">
      </section>
      <section class="card">
        <div class="card-title"><h2>评价标准</h2></div>
        <p class="requirement" id="requirement"><TMPL_VAR REQUIREMENT ESCAPE=HTML></p>
        <div class="proposals" id="proposals"></div>
      </section>
    </div>
  </div>
</TMPL_IF>
</div>
<div class="overlay" id="answer-dialog" hidden>
  <div class="popup" role="dialog" aria-modal="true" aria-label="答案与报告">
    <iframe id="answer-frame" title="答案与报告" src="about:blank"></iframe>
    <button class="icon-btn close" id="answer-close" type="button" title="关闭" aria-label="关闭">×</button>
  </div>
</div>
<script type="application/json" id="exam-sections"><TMPL_VAR JSON_SECTION></script>
<script type="application/json" id="exam-items"><TMPL_VAR JSON_ZNODES></script>
<script type="application/json" id="exam-proposals"><TMPL_VAR PROPOSAL></script>
<script src="js/zav.js"></script>
<script src="js/pages/exam_detail.js"></script>
</body>
</html>
