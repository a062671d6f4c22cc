<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>课时单元</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="lesson" data-book-type="<TMPL_VAR BOOK_TYPE>" data-book-id="<TMPL_VAR BOOK_ID>"
     data-lesson-id="<TMPL_VAR LESSON_ID>" data-mode="<TMPL_VAR MODE>" data-eval-state="<TMPL_VAR EVAL_STATE>">
  <div class="page-head">
    <a class="btn" id="back" href="main_training.tpl?bookType=<TMPL_VAR BOOK_TYPE>&amp;mode=<TMPL_VAR MODE>">返回</a>
    <div class="head-text">
      <h1 class="clamp" id="lesson-name" title="<TMPL_IF LESSON_NO><TMPL_VAR LESSON_NO ESCAPE=HTML><TMPL_IF LESSON_NAME> </TMPL_IF></TMPL_IF><TMPL_VAR LESSON_NAME ESCAPE=HTML>"><TMPL_IF LESSON_NO><TMPL_VAR LESSON_NO ESCAPE=HTML><TMPL_IF LESSON_NAME> </TMPL_IF></TMPL_IF><TMPL_VAR LESSON_NAME ESCAPE=HTML></h1>
      <p class="muted clamp" id="book-name" title="<TMPL_VAR BOOK_NAME ESCAPE=HTML>"><TMPL_VAR BOOK_NAME ESCAPE=HTML></p>
    </div>
  </div>
  <section class="card">
    <div class="card-title"><h2>单词</h2></div>
    <TMPL_IF INFOA_NORESULT><p class="empty">暂无内容</p></TMPL_IF>
    <div class="grid units">
<TMPL_LOOP UNIT_INFO_A>
      <div class="unit <TMPL_VAR UNIT_ZIP_STATUS>" data-unit-id="<TMPL_VAR UNIT_ID>" data-unit-type="<TMPL_VAR UNIT_TYPE>"
           data-zip="<TMPL_VAR UNIT_ZIPFILE ESCAPE=HTML>" data-action="<TMPL_VAR UNIT_ACTIONTYPE_STATUS>">
        <TMPL_IF UNIT_PIC><img class="unit-pic" alt="" src="<TMPL_VAR UNIT_PIC ESCAPE=HTML>"></TMPL_IF>
        <div class="unit-text">
          <span class="name clamp" title="<TMPL_VAR UNIT_NAME ESCAPE=HTML>"><TMPL_VAR UNIT_NAME ESCAPE=HTML></span>
          <span class="muted clamp" title="<TMPL_VAR CONTENT ESCAPE=HTML>"><TMPL_VAR CONTENT ESCAPE=HTML></span>
          <TMPL_IF HAS_REMARK><span class="muted remark clamp" title="<TMPL_VAR REMARK ESCAPE=HTML>"><TMPL_VAR REMARK ESCAPE=HTML></span></TMPL_IF>
          <span class="progress" hidden><span></span></span>
          <span class="error-text"></span>
        </div>
        <button class="btn primary go" type="button"></button>
      </div>
</TMPL_LOOP>
    </div>
  </section>
  <section class="card">
    <div class="card-title"><h2>课文与其他</h2></div>
    <TMPL_IF INFOB_NORESULT><p class="empty">暂无内容</p></TMPL_IF>
    <div class="grid units">
<TMPL_LOOP UNIT_INFO_B>
      <div class="unit <TMPL_VAR UNIT_ZIP_STATUS>" data-unit-id="<TMPL_VAR UNIT_ID>" data-unit-type="<TMPL_VAR UNIT_TYPE>"
           data-zip="<TMPL_VAR UNIT_ZIPFILE ESCAPE=HTML>" data-action="<TMPL_VAR UNIT_ACTIONTYPE_STATUS>">
        <TMPL_IF UNIT_PIC><img class="unit-pic" alt="" src="<TMPL_VAR UNIT_PIC ESCAPE=HTML>"></TMPL_IF>
        <div class="unit-text">
          <span class="name clamp" title="<TMPL_VAR UNIT_NAME ESCAPE=HTML>"><TMPL_VAR UNIT_NAME ESCAPE=HTML></span>
          <span class="muted clamp" title="<TMPL_VAR CONTENT ESCAPE=HTML>"><TMPL_VAR CONTENT ESCAPE=HTML></span>
          <TMPL_IF HAS_REMARK><span class="muted remark clamp" title="<TMPL_VAR REMARK ESCAPE=HTML>"><TMPL_VAR REMARK ESCAPE=HTML></span></TMPL_IF>
          <span class="progress" hidden><span></span></span>
          <span class="error-text"></span>
        </div>
        <button class="btn primary go" type="button"></button>
      </div>
</TMPL_LOOP>
    </div>
  </section>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/lesson_units.js"></script>
</body>
</html>
