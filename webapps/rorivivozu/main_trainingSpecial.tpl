<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>专项训练</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="training" data-book-id="<TMPL_VAR BOOK_ID>" data-book-type="<TMPL_VAR BOOK_TYPE>" data-mode="<TMPL_VAR MODE>" data-api-url="<TMPL_VAR API_URL ESCAPE=HTML>">
  <TMPL_INCLUDE NAME=training_book.inc>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/training.js"></script>
</body>
</html>
