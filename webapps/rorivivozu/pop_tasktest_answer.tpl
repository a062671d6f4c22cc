<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>答案与报告</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page" id="answer" data-unit-id="<TMPL_VAR UNIT_ID>" data-unit-type="<TMPL_VAR UNIT_TYPE>"
      data-mode="<TMPL_VAR MODE>" data-obj-id="<TMPL_VAR OBJ_ID>" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>">
<TMPL_INCLUDE NAME=timed_test_answer.inc>
</body>
</html>
