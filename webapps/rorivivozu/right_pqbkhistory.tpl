<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>已评分的测试</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page exam-list" id="exams" data-list="scored">
<TMPL_INCLUDE NAME=pqbk_head.inc>
  <div class="card">
    <TMPL_IF PAPER_INFO>
    <table class="result-table exam-table" id="papers">
      <thead><tr><th class="pic"></th><th>试卷</th><th class="time">开始时间</th><th class="time">结束时间</th><th class="points">得分</th><th class="action">操作</th></tr></thead>
      <tbody>
<TMPL_LOOP PAPER_INFO>
        <tr class="exam <TMPL_VAR PAPER_ZIP_STATUS>" data-test-id="<TMPL_VAR TEST_ID>" data-paper-id="<TMPL_VAR PAPER_ID>"
            data-unit-type="<TMPL_VAR UNIT_TYPE>" data-test-type="<TMPL_VAR TEST_TYPE>"
            data-zip="<TMPL_VAR PAPER_ZIPFILE ESCAPE=HTML>">
          <td class="pic"><img alt="" src="<TMPL_VAR PAPER_PIC ESCAPE=HTML>"></td>
          <td>
            <a class="name clamp exam-name" title="<TMPL_VAR PAPER_NAME ESCAPE=HTML>"
               href="right_pqbklistdetail.tpl?testId=<TMPL_VAR TEST_ID>&amp;paperId=<TMPL_VAR PAPER_ID>&amp;unitType=<TMPL_VAR UNIT_TYPE>&amp;testType=<TMPL_VAR TEST_TYPE>&amp;mode=1"><TMPL_VAR PAPER_NAME ESCAPE=HTML></a>
            <TMPL_IF TEST_REMARK><span class="muted one-line" title="<TMPL_VAR TEST_REMARK ESCAPE=HTML>"><TMPL_VAR TEST_REMARK ESCAPE=HTML></span></TMPL_IF>
            <span class="progress" hidden><span></span></span>
            <span class="error-text"></span>
          </td>
          <td class="time muted"><TMPL_VAR TEST_FTIME ESCAPE=HTML></td>
          <td class="time muted"><TMPL_VAR TEST_ETIME ESCAPE=HTML></td>
          <td class="points"><TMPL_IF SHOW_RESULT><span class="result-score" data-score="<TMPL_VAR TEST_EVAL_SCORE>" data-full="<TMPL_VAR TEST_PAPER_SCORE>"><TMPL_VAR TEST_EVAL_SCORE></span><TMPL_ELSE><span class="muted" title="老师设置了不显示成绩">已评分</span></TMPL_IF></td>
          <td class="action">
            <button class="btn download" type="button">下载试卷</button>
            <a class="btn open-detail" href="right_pqbklistdetail.tpl?testId=<TMPL_VAR TEST_ID>&amp;paperId=<TMPL_VAR PAPER_ID>&amp;unitType=<TMPL_VAR UNIT_TYPE>&amp;testType=<TMPL_VAR TEST_TYPE>&amp;mode=1">查看详情</a>
          </td>
        </tr>
</TMPL_LOOP>
      </tbody>
    </table>
    <TMPL_ELSE>
    <div class="empty" id="empty">暂无已评分的测试<p>完成并评分的测试会列在这里。</p></div>
    </TMPL_IF>
  </div>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/exam_lists.js"></script>
</body>
</html>
