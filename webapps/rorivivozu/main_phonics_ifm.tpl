<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>自然拼读课时</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page framed" id="lesson" data-book-id="<TMPL_VAR BOOK_ID>" data-lesson-id="<TMPL_VAR LESSON_ID>">
  <section class="card">
    <div class="card-title"><h2>字母发音</h2></div>
    <TMPL_IF INFOA_NORESULT><p class="empty">暂无内容</p></TMPL_IF>
    <div class="grid units">
<TMPL_LOOP UNIT_INFO_A>
      <div class="unit <TMPL_VAR UNIT_ZIP_STATUS>" data-unit-id="<TMPL_VAR UNIT_ID>" data-unit-type="<TMPL_VAR UNIT_TYPE>"
           data-zip="<TMPL_VAR UNIT_ZIPFILE ESCAPE=HTML>" data-action="phonics">
        <img class="unit-pic" alt="" src="<TMPL_VAR UNIT_PIC ESCAPE=HTML>">
        <div class="unit-text">
          <span class="name clamp" title="<TMPL_VAR UNIT_NAME ESCAPE=HTML>"><TMPL_VAR UNIT_NAME ESCAPE=HTML></span>
          <span class="progress" hidden><span></span></span>
          <span class="error-text"></span>
        </div>
        <button class="btn primary go" type="button"></button>
      </div>
</TMPL_LOOP>
    </div>
  </section>
  <section class="card">
    <div class="card-title"><h2>拼读规则</h2></div>
    <TMPL_IF INFOB_NORESULT><p class="empty">暂无内容</p></TMPL_IF>
    <div class="grid units">
<TMPL_LOOP UNIT_INFO_B>
      <div class="unit <TMPL_VAR UNIT_ZIP_STATUS>" data-unit-id="<TMPL_VAR UNIT_ID>" data-unit-type="<TMPL_VAR UNIT_TYPE>"
           data-zip="<TMPL_VAR UNIT_ZIPFILE ESCAPE=HTML>" data-action="phonics">
        <img class="unit-pic" alt="" src="<TMPL_VAR UNIT_PIC ESCAPE=HTML>">
        <div class="unit-text">
          <span class="name clamp" title="<TMPL_VAR UNIT_NAME ESCAPE=HTML>"><TMPL_VAR UNIT_NAME ESCAPE=HTML></span>
          <span class="progress" hidden><span></span></span>
          <span class="error-text"></span>
        </div>
        <button class="btn primary go" type="button"></button>
      </div>
</TMPL_LOOP>
    </div>
  </section>
  <section class="card">
    <div class="card-title"><h2>单词拼读</h2></div>
    <TMPL_IF INFOC_NORESULT><p class="empty">暂无内容</p></TMPL_IF>
    <div class="grid units">
<TMPL_LOOP UNIT_INFO_C>
      <div class="unit <TMPL_VAR UNIT_ZIP_STATUS>" data-unit-id="<TMPL_VAR UNIT_ID>" data-unit-type="<TMPL_VAR UNIT_TYPE>"
           data-zip="<TMPL_VAR UNIT_ZIPFILE ESCAPE=HTML>" data-action="phonics">
        <img class="unit-pic" alt="" src="<TMPL_VAR UNIT_PIC ESCAPE=HTML>">
        <div class="unit-text">
          <span class="name clamp" title="<TMPL_VAR UNIT_NAME ESCAPE=HTML>"><TMPL_VAR UNIT_NAME ESCAPE=HTML></span>
          <span class="progress" hidden><span></span></span>
          <span class="error-text"></span>
        </div>
        <button class="btn primary go" type="button"></button>
      </div>
</TMPL_LOOP>
    </div>
  </section>
  <section class="card">
    <div class="card-title"><h2>拼读故事</h2></div>
    <TMPL_IF INFOD_NORESULT><p class="empty">暂无内容</p></TMPL_IF>
    <div class="grid units">
<TMPL_LOOP UNIT_INFO_D>
      <div class="unit <TMPL_VAR UNIT_ZIP_STATUS>" data-unit-id="<TMPL_VAR UNIT_ID>" data-unit-type="<TMPL_VAR UNIT_TYPE>"
           data-zip="<TMPL_VAR UNIT_ZIPFILE ESCAPE=HTML>" data-action="phonics">
        <img class="unit-pic" alt="" src="<TMPL_VAR UNIT_PIC ESCAPE=HTML>">
        <div class="unit-text">
          <span class="name clamp" title="<TMPL_VAR UNIT_NAME ESCAPE=HTML>"><TMPL_VAR UNIT_NAME ESCAPE=HTML></span>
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
