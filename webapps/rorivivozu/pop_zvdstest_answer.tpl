<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>答案与报告</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page" id="answer" data-stage-id="<TMPL_VAR STAGE_ID>" data-activity-id="<TMPL_VAR ACTIVITY_ID>"
      data-res-group-id="<TMPL_VAR RES_GROUP_ID>" data-res-id="<TMPL_VAR RES_ID>"
      data-file-id="<TMPL_VAR FILE_ID ESCAPE=HTML>" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>">
<TMPL_INCLUDE NAME=timed_test_answer.inc>
</body>
</html>
