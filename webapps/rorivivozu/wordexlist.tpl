<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>单词闯关</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page">
<div class="frame-head">
  <h1>单词闯关</h1>
</div>
<TMPL_IF INDEX_STATE>
<div class="frame-body empty unit-state" id="unit-state" data-state="<TMPL_VAR INDEX_STATE ESCAPE=HTML>">
  <p class="state-missing">找不到这个单元的内容，请返回单元列表重新选择。</p>
  <p class="state-absent">这个单元还没有下载完整，请返回单元列表下载后再打开。</p>
</div>
</TMPL_IF>
<!-- The unit's own pages came with its download: they run sandboxed, under an origin of their
     own, and may neither open windows nor lead this page away. -->
<iframe class="frame-body" id="unit" title="单元内容" <TMPL_IF INDEX_STATE>hidden</TMPL_IF>
  sandbox="allow-scripts allow-same-origin allow-forms allow-modals" referrerpolicy="no-referrer"
  src="<TMPL_VAR INDEX_URL ESCAPE=HTML>"></iframe>
<script src="js/zav.js"></script>
<script src="js/pages/training_outer.js"></script>
</body>
</html>
