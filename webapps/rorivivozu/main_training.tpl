<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>训练</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="training" data-book-id="<TMPL_VAR BOOK_ID>" data-book-type="<TMPL_VAR BOOK_TYPE>" data-mode="<TMPL_VAR MODE>">
  <TMPL_INCLUDE NAME=training_book.inc>
  <div class="card">
    <div class="card-title"><h2>课程</h2></div>
    <TMPL_INCLUDE NAME=training_lessons.inc>
  </div>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/training.js"></script>
</body>
</html>
