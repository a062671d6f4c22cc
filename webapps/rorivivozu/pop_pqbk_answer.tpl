<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>答案与报告</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page" id="answer" data-test-id="<TMPL_VAR TEST_ID>" data-paper-id="<TMPL_VAR PAPER_ID>"
      data-unit-type="<TMPL_VAR UNIT_TYPE>" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>">
<TMPL_INCLUDE NAME=timed_test_answer.inc>
</body>
</html>
