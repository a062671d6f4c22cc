<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>语法题库</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page library" id="library" data-kind="GrammarLib" data-package-type="40" data-frame="grammarlib_list_ifm.tpl"
     data-check="CheckGrammarLib" data-has-library="<TMPL_VAR HAS_LIBRARY>">
  <div class="page-head"><h1>语法题库</h1></div>
<TMPL_INCLUDE NAME=library_list.inc>
</div>
<script type="application/json" id="tag-data"><TMPL_VAR JSON_ZNODES></script>
<script type="application/json" id="download-data"><TMPL_VAR JSON_DOWNLOADS></script>
<script src="js/zav.js"></script>
<script src="js/pages/library.js"></script>
</body>
</html>
