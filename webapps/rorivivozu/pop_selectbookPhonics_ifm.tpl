<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>自然拼读教材列表</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page picker-list" id="picker-list">
  <span class="error-text" id="message"></span>
  <div class="grid books" id="books">
<TMPL_LOOP BOOK_INFO>
    <button class="book-card" type="button" data-book-id="<TMPL_VAR BOOK_ID>">
      <img class="cover" alt="" src="<TMPL_VAR BOOK_PICURL ESCAPE=HTML>">
      <span class="name clamp" title="<TMPL_VAR BOOK_NAME ESCAPE=HTML>"><TMPL_VAR BOOK_NAME ESCAPE=HTML></span>
    </button>
</TMPL_LOOP>
  </div>
  <p class="empty" id="empty" hidden>暂无内容</p>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/pop_selectbook_ifm.js"></script>
</body>
</html>
