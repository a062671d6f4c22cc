<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>作业详情</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page homework" id="homework" data-task-id="<TMPL_VAR TASK_ID>" data-can-submit="<TMPL_VAR TASK_CANSUBMIT>"
     data-eval-state="<TMPL_VAR EVAL_STATE>" data-submitted="0">
<TMPL_INCLUDE NAME=homework_detail.inc>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/homework_detail.js"></script>
</body>
</html>
