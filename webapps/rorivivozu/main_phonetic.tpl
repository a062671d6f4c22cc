<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>音标</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="book-page" data-book-id="<TMPL_VAR BOOK_ID>" data-frame="main_phonetic_ifm.tpl">
  <h1 id="home-title">音标</h1>
  <TMPL_IF BOOK_ID>
  <div class="card book" id="book">
    <img class="cover" id="cover" alt="" src="<TMPL_VAR BOOK_PICURL ESCAPE=HTML>">
    <div class="book-text">
      <h2 class="book-name clamp" id="book-name" title="<TMPL_VAR BOOK_NAME ESCAPE=HTML>"><TMPL_VAR BOOK_NAME ESCAPE=HTML></h2>
    </div>
  </div>
  <div class="card">
    <div class="card-title"><h2>课程</h2></div>
    <div class="grid lessons three" id="lessons">
<TMPL_LOOP LESSON_INFO>
      <button class="lesson <TMPL_VAR CHOOSE_ACTIVED ESCAPE=HTML>" type="button" data-lesson-id="<TMPL_VAR LESSON_ID>">
        <span class="name clamp" title="<TMPL_IF LESSON_NO><TMPL_VAR LESSON_NO ESCAPE=HTML> </TMPL_IF><TMPL_VAR LESSON_NAME ESCAPE=HTML>"><TMPL_IF LESSON_NO><TMPL_VAR LESSON_NO ESCAPE=HTML> </TMPL_IF><TMPL_VAR LESSON_NAME ESCAPE=HTML></span>
      </button>
</TMPL_LOOP>
    </div>
    <p class="empty" id="no-lessons" hidden>暂无内容</p>
  </div>
  <iframe class="lesson-frame" id="units" title="课时单元" hidden></iframe>
  <TMPL_ELSE>
  <div class="card empty" id="no-book">
    <h2>暂无音标教材</h2>
    <p>音标教材同步下来后，这里会列出它的课程。</p>
  </div>
  </TMPL_IF>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/book_lessons.js"></script>
</body>
</html>
