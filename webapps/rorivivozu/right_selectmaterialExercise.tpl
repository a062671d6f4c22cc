<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>选择练习册</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page">
<TMPL_INCLUDE NAME=select_kinds.inc>
  <nav class="grade-tabs" id="grades" aria-label="年级"></nav>
  <div class="card">
    <div class="card-title"><h2>选择练习册</h2><span class="error-text" id="message"></span></div>
    <div class="grid books" id="books">
<TMPL_LOOP BOOK_INFO>
      <button class="book-card" type="button" data-book-id="<TMPL_VAR BOOK_ID>">
        <TMPL_IF BOOK_HAS_PIC><img class="cover" alt="" src="<TMPL_VAR BOOK_IMG_LOCAL ESCAPE=HTML>"><TMPL_ELSE><TMPL_IF BOOK_IMG_WEB><img class="cover" alt="" src="<TMPL_VAR BOOK_IMG_WEB ESCAPE=HTML>"><TMPL_ELSE><span class="cover cover-empty">暂无封面</span></TMPL_IF></TMPL_IF>
        <span class="name clamp" title="<TMPL_VAR BOOK_NAME ESCAPE=HTML>"><TMPL_VAR BOOK_NAME ESCAPE=HTML></span>
        <span class="muted clamp" title="<TMPL_VAR GRADE_NAME ESCAPE=HTML>"><TMPL_VAR GRADE_NAME ESCAPE=HTML></span>
      </button>
</TMPL_LOOP>
    </div>
    <p class="empty" id="empty" hidden>暂无内容</p>
  </div>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/right_selectmaterial.js"></script>
</body>
</html>
