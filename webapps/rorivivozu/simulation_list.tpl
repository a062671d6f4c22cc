<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>模拟考试</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="mock-exams">
<TMPL_IF MODULE_GRANTED>
  <div class="grid exams" id="exams">
<TMPL_LOOP TEST_INFO>
    <div class="card exam <TMPL_VAR TEST_ZIP_STATUS ESCAPE=HTML>" data-test-id="<TMPL_VAR TEST_ID>">
      <div class="exam-head">
        <img class="unit-pic" alt="" src="<TMPL_VAR TEST_PIC ESCAPE=HTML>">
        <div class="exam-text">
          <span class="name clamp" title="<TMPL_VAR TEST_NAME ESCAPE=HTML>"><TMPL_VAR TEST_NAME ESCAPE=HTML></span>
          <span class="muted exam-state"></span>
          <div class="progress" hidden><span></span></div>
          <span class="error-text"></span>
          <button class="btn primary download" type="button">下载试题</button>
        </div>
      </div>
      <ol class="exam-parts">
        <li class="exam-part" data-unit-id="<TMPL_VAR UNITA_ID>" data-unit-type="<TMPL_VAR UNITA_TYPE>" data-zip="<TMPL_VAR UNITA_ZIPFILE ESCAPE=HTML>" data-state="<TMPL_VAR UNITA_ZIP_STATUS ESCAPE=HTML>"><span class="part-name">第一部分 模仿朗读</span><button class="btn go" type="button">开始</button></li>
        <li class="exam-part" data-unit-id="<TMPL_VAR UNITB_ID>" data-unit-type="<TMPL_VAR UNITB_TYPE>" data-zip="<TMPL_VAR UNITB_ZIPFILE ESCAPE=HTML>" data-state="<TMPL_VAR UNITB_ZIP_STATUS ESCAPE=HTML>"><span class="part-name">第二部分 角色扮演</span><button class="btn go" type="button">开始</button></li>
        <li class="exam-part" data-unit-id="<TMPL_VAR UNITC_ID>" data-unit-type="<TMPL_VAR UNITC_TYPE>" data-zip="<TMPL_VAR UNITC_ZIPFILE ESCAPE=HTML>" data-state="<TMPL_VAR UNITC_ZIP_STATUS ESCAPE=HTML>"><span class="part-name">第三部分 口头作文</span><button class="btn go" type="button">开始</button></li>
      </ol>
    </div>
</TMPL_LOOP>
  </div>
  <div class="card empty" id="empty" hidden>暂无模拟考试</div>
<TMPL_ELSE>
  <div class="card empty" id="not-granted">
    <p>您的账号尚未开通模拟考试</p>
    <span class="muted">如需使用，请联系学校管理员开通</span>
  </div>
</TMPL_IF>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/simulation_list.js"></script>
</body>
</html>
