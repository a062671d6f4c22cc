<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>口语练习 Part B</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page framed" id="oral-units" data-caller="partB"<TMPL_IF VAR_GRADE> data-grade="<TMPL_VAR VAR_GRADE ESCAPE=HTML>"</TMPL_IF>>
  <section class="card">
    <div class="card-title"><h2>口语练习 Part B</h2></div>
<TMPL_INCLUDE NAME=oral_units.inc>
  </section>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/oral_units.js"></script>
</body>
</html>
