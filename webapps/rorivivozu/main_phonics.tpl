<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>自然拼读</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="book-page" data-book-id="<TMPL_VAR BOOK_ID>" data-frame="main_phonics_ifm.tpl">
  <h1 id="home-title">自然拼读</h1>
  <TMPL_IF BOOK_NAME>
  <div class="card book" id="book">
    <TMPL_INCLUDE NAME=training_book.inc>
    <button class="btn primary" id="choose-book" type="button">选择教材</button>
  </div>
  <div class="card">
    <div class="card-title"><h2>课程</h2></div>
    <div class="grid lessons three" id="lessons">
<TMPL_LOOP LESSON_INFO>
      <button class="lesson" type="button" data-lesson-id="<TMPL_VAR LESSON_ID_1>">
        <span class="name clamp" title="<TMPL_IF LESSON_NO_1><TMPL_VAR LESSON_NO_1 ESCAPE=HTML> </TMPL_IF><TMPL_VAR LESSON_NAME_1 ESCAPE=HTML>"><TMPL_IF LESSON_NO_1><TMPL_VAR LESSON_NO_1 ESCAPE=HTML> </TMPL_IF><TMPL_VAR LESSON_NAME_1 ESCAPE=HTML></span>
      </button>
      <TMPL_IF HAS_ROW_2>
      <button class="lesson" type="button" data-lesson-id="<TMPL_VAR LESSON_ID_2>">
        <span class="name clamp" title="<TMPL_IF LESSON_NO_2><TMPL_VAR LESSON_NO_2 ESCAPE=HTML> </TMPL_IF><TMPL_VAR LESSON_NAME_2 ESCAPE=HTML>"><TMPL_IF LESSON_NO_2><TMPL_VAR LESSON_NO_2 ESCAPE=HTML> </TMPL_IF><TMPL_VAR LESSON_NAME_2 ESCAPE=HTML></span>
      </button>
      </TMPL_IF>
      <TMPL_IF HAS_ROW_3>
      <button class="lesson" type="button" data-lesson-id="<TMPL_VAR LESSON_ID_3>">
        <span class="name clamp" title="<TMPL_IF LESSON_NO_3><TMPL_VAR LESSON_NO_3 ESCAPE=HTML> </TMPL_IF><TMPL_VAR LESSON_NAME_3 ESCAPE=HTML>"><TMPL_IF LESSON_NO_3><TMPL_VAR LESSON_NO_3 ESCAPE=HTML> </TMPL_IF><TMPL_VAR LESSON_NAME_3 ESCAPE=HTML></span>
      </button>
      </TMPL_IF>
</TMPL_LOOP>
    </div>
    <p class="empty" id="no-lessons" hidden>暂无内容</p>
  </div>
  <iframe class="lesson-frame" id="units" title="课时单元" hidden></iframe>
  <TMPL_ELSE>
  <div class="card empty" id="no-book">
    <h2>尚未选择自然拼读教材</h2>
    <p>选择一本自然拼读教材后，这里会列出它的课程。</p>
    <button class="btn primary" id="choose-book" type="button">选择教材</button>
  </div>
  </TMPL_IF>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/book_lessons.js"></script>
</body>
</html>
