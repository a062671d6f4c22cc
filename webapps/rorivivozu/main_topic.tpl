<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>主题阅读</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="book-page" data-book-id="<TMPL_VAR BOOK_ID>" data-frame="main_topic_ifm.tpl">
  <h1 id="home-title">主题阅读</h1>
  <TMPL_IF BOOK_ID>
  <div class="card book" id="book">
    <TMPL_INCLUDE NAME=training_book.inc>
  </div>
  <div class="card">
    <div class="card-title"><h2>课程</h2></div>
    <div class="grid lessons three" id="lessons">
<TMPL_LOOP LESSON_INFO>
      <button class="lesson" type="button" data-lesson-id="<TMPL_VAR LESSON_ID1>">
        <span class="name clamp" title="<TMPL_IF LESSON_NO1><TMPL_VAR LESSON_NO1 ESCAPE=HTML> </TMPL_IF><TMPL_VAR LESSON_NAME1 ESCAPE=HTML>"><TMPL_IF LESSON_NO1><TMPL_VAR LESSON_NO1 ESCAPE=HTML> </TMPL_IF><TMPL_VAR LESSON_NAME1 ESCAPE=HTML></span>
      </button>
      <TMPL_IF HAS_UN2>
      <button class="lesson" type="button" data-lesson-id="<TMPL_VAR LESSON_ID2>">
        <span class="name clamp" title="<TMPL_IF LESSON_NO2><TMPL_VAR LESSON_NO2 ESCAPE=HTML> </TMPL_IF><TMPL_VAR LESSON_NAME2 ESCAPE=HTML>"><TMPL_IF LESSON_NO2><TMPL_VAR LESSON_NO2 ESCAPE=HTML> </TMPL_IF><TMPL_VAR LESSON_NAME2 ESCAPE=HTML></span>
      </button>
      </TMPL_IF>
      <TMPL_IF HAS_UN3>
      <button class="lesson" type="button" data-lesson-id="<TMPL_VAR LESSON_ID3>">
        <span class="name clamp" title="<TMPL_IF LESSON_NO3><TMPL_VAR LESSON_NO3 ESCAPE=HTML> </TMPL_IF><TMPL_VAR LESSON_NAME3 ESCAPE=HTML>"><TMPL_IF LESSON_NO3><TMPL_VAR LESSON_NO3 ESCAPE=HTML> </TMPL_IF><TMPL_VAR LESSON_NAME3 ESCAPE=HTML></span>
      </button>
      </TMPL_IF>
</TMPL_LOOP>
    </div>
    <p class="empty" id="no-lessons" hidden>暂无内容</p>
  </div>
  <iframe class="lesson-frame" id="units" title="课时单元" hidden></iframe>
  <TMPL_ELSE>
  <div class="card empty" id="no-book">
    <h2>暂无主题教材</h2>
    <p>主题教材同步下来后，这里会列出它的课程。</p>
  </div>
  </TMPL_IF>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/book_lessons.js"></script>
</body>
</html>
