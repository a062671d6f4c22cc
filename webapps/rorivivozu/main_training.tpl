<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title><TMPL_IF BOOK_TYPE>拓展训练<TMPL_ELSE>同步训练</TMPL_IF></title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="training" data-home="main_training.tpl" data-book-id="<TMPL_VAR BOOK_ID>" data-book-type="<TMPL_VAR BOOK_TYPE>" data-mode="<TMPL_VAR MODE>">
  <h1 id="home-title"><TMPL_IF BOOK_TYPE>拓展训练<TMPL_ELSE>同步训练</TMPL_IF></h1>
  <TMPL_IF BOOK_NAME>
  <div class="card book" id="book">
    <TMPL_INCLUDE NAME=training_book.inc>
    <button class="btn primary" id="choose-book" type="button">选择教材</button>
  </div>
  <div class="card">
    <div class="card-title"><h2>课程</h2></div>
    <TMPL_INCLUDE NAME=training_lessons.inc>
  </div>
  <TMPL_ELSE>
  <div class="card empty" id="no-book">
    <h2><TMPL_IF BOOK_TYPE>尚未选择拓展教材<TMPL_ELSE>尚未选择教材</TMPL_IF></h2>
    <p>选择一本教材后，这里会列出它的课程。</p>
    <button class="btn primary" id="choose-book" type="button">选择教材</button>
  </div>
  </TMPL_IF>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/training.js"></script>
</body>
</html>
