<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>待完成的测试</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page exam-list" id="exams" data-list="open">
<TMPL_INCLUDE NAME=pqbk_head.inc>
  <div class="card">
    <TMPL_IF PAPER_INFO>
    <table class="result-table exam-table" id="papers">
      <thead><tr><th class="pic"></th><th>试卷</th><th class="time">开始时间</th><th class="time">结束时间</th><th class="length">时长</th><th class="action">操作</th></tr></thead>
      <tbody>
<TMPL_LOOP PAPER_INFO>
        <tr class="exam <TMPL_VAR PAPER_ZIP_STATUS>" data-test-id="<TMPL_VAR TEST_ID>" data-paper-id="<TMPL_VAR PAPER_ID>"
            data-unit-type="<TMPL_VAR UNIT_TYPE>" data-test-type="<TMPL_VAR TEST_TYPE>"
            data-zip="<TMPL_VAR PAPER_ZIPFILE ESCAPE=HTML>" data-once-exit="<TMPL_VAR ONCE_EXIT_TEST>">
          <td class="pic"><img alt="" src="<TMPL_VAR PAPER_PIC ESCAPE=HTML>"></td>
          <td>
            <a class="name clamp exam-name" title="<TMPL_VAR PAPER_NAME ESCAPE=HTML>"
               href="right_pqbklistdetail.tpl?testId=<TMPL_VAR TEST_ID>&amp;paperId=<TMPL_VAR PAPER_ID>&amp;unitType=<TMPL_VAR UNIT_TYPE>&amp;testType=<TMPL_VAR TEST_TYPE>&amp;mode=0"><TMPL_VAR PAPER_NAME ESCAPE=HTML></a>
            <TMPL_IF TEST_REMARK><span class="muted one-line" title="<TMPL_VAR TEST_REMARK ESCAPE=HTML>"><TMPL_VAR TEST_REMARK ESCAPE=HTML></span></TMPL_IF>
            <TMPL_UNLESS ONCE_EXIT_TEST><span class="muted exam-exited">已中途退出过一次，再次进入后需完成测试</span></TMPL_UNLESS>
            <span class="progress" hidden><span></span></span>
            <span class="error-text"></span>
          </td>
          <td class="time muted"><TMPL_VAR TEST_FTIME ESCAPE=HTML></td>
          <td class="time muted"><TMPL_VAR TEST_ETIME ESCAPE=HTML></td>
          <td class="length muted"><TMPL_VAR TEST_LONG> 分钟</td>
          <td class="action">
            <button class="btn primary download" type="button">下载试卷</button>
            <button class="btn primary start" type="button">开始测试</button>
          </td>
        </tr>
</TMPL_LOOP>
      </tbody>
    </table>
    <TMPL_ELSE>
    <div class="empty" id="empty">暂无待完成的测试<p>老师布置的测试在开放时间内会列在这里。</p></div>
    </TMPL_IF>
  </div>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/exam_lists.js"></script>
</body>
</html>
