<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>专项训练</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="training" data-home="main_trainingSpecial.tpl" data-book-id="<TMPL_VAR BOOK_ID>" data-book-type="<TMPL_VAR BOOK_TYPE>" data-mode="<TMPL_VAR MODE>" data-api-url="<TMPL_VAR API_URL ESCAPE=HTML>">
  <h1 id="home-title">专项训练</h1>
  <TMPL_IF BOOK_NAME>
  <div class="card book" id="book">
    <TMPL_INCLUDE NAME=training_book.inc>
    <button class="btn primary" id="choose-book" type="button">选择练习册</button>
  </div>
  <TMPL_ELSE>
  <div class="card empty" id="no-book">
    <h2>尚未选择练习册</h2>
    <p>选择一本练习册后，这里会显示它的专项训练。</p>
    <button class="btn primary" id="choose-book" type="button">选择练习册</button>
  </div>
  </TMPL_IF>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/training.js"></script>
</body>
</html>
