<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>题目列表</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page lib-items" id="items" data-test-page="pop_listentest.tpl" data-page-no="<TMPL_VAR CUR_PAGENO>"
     data-unused="<TMPL_VAR FILTER_USEDITEM>" data-tag="<TMPL_VAR FILTER_TAGNAME ESCAPE=HTML>">
<TMPL_INCLUDE NAME=library_items.inc>
  <div class="pager">
    <button class="btn <TMPL_VAR CLS_PB>" type="button" id="prev">上一页</button>
    <span class="muted" id="page-no">第 <TMPL_VAR CUR_PAGENO> 页</span>
    <button class="btn <TMPL_VAR CLS_PN>" type="button" id="next">下一页</button>
  </div>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/library_items.js"></script>
</body>
</html>
