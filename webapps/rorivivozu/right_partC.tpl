<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>口头作文</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page tabbed framed" id="part-menu" data-list="partC_list.tpl">
<TMPL_INCLUDE NAME=oral_part_menu.inc>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/oral_tabs.js"></script>
</body>
</html>
