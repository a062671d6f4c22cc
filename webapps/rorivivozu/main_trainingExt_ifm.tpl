<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>单元练习</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="lesson" data-book-type="<TMPL_VAR BOOK_TYPE>" data-book-id="<TMPL_VAR BOOK_ID>"
     data-lesson-id="<TMPL_VAR LESSON_ID>">
  <div class="page-head">
    <a class="btn" id="back" href="main_training.tpl?bookType=<TMPL_VAR BOOK_TYPE>&amp;mode=0">返回</a>
    <div class="head-text">
      <h1 class="clamp" id="lesson-name" title="<TMPL_VAR LESSON_NAME ESCAPE=HTML>"><TMPL_IF LESSON_NAME><TMPL_VAR LESSON_NAME ESCAPE=HTML><TMPL_ELSE>第 <TMPL_VAR LESSON_ID> 课</TMPL_IF></h1>
      <p class="muted clamp" id="book-name" title="<TMPL_VAR BOOK_NAME ESCAPE=HTML>"><TMPL_VAR BOOK_NAME ESCAPE=HTML></p>
    </div>
  </div>
  <section class="card">
    <div class="card-title"><h2>单元练习</h2></div>
    <TMPL_IF INFOA_NORESULT><p class="empty">暂无内容</p></TMPL_IF>
    <div class="grid units">
<TMPL_LOOP UNIT_INFO>
      <div class="unit <TMPL_VAR UNIT_ZIP_STATUS>" data-unit-id="<TMPL_VAR UNIT_ID>" data-unit-type="<TMPL_VAR UNIT_TYPE>"
           data-zip="<TMPL_VAR UNIT_ZIPFILE ESCAPE=HTML>" data-zip-path="<TMPL_VAR DOWNLOAD_ZIPPATH ESCAPE=HTML>" data-action="wordex">
        <img class="unit-pic" alt="" src="<TMPL_VAR UNIT_PIC ESCAPE=HTML>">
        <div class="unit-text">
          <span class="name clamp" title="<TMPL_VAR UNIT_NAME ESCAPE=HTML>"><TMPL_VAR UNIT_NAME ESCAPE=HTML></span>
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
