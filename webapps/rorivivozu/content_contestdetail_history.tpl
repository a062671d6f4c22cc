<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>往届竞赛详情</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page contest-detail" id="stage" data-history="1" data-activity-id="<TMPL_VAR ACTIVITY_ID>" data-stage-id="<TMPL_VAR STAGE_ID>" data-joined="<TMPL_VAR STAGE_IS_JOINED>">
  <div class="page-head">
    <a class="btn" id="back" href="content_contestlist_history.tpl?belongType=<TMPL_VAR STATE_BELONG_TYPE>">返回</a>
    <div class="head-text">
      <h1 class="clamp" id="stage-name" title="<TMPL_VAR STAGE_NAME ESCAPE=HTML>"><TMPL_VAR STAGE_NAME ESCAPE=HTML></h1>
    </div>
    <TMPL_IF STAGE_IS_JOINED><span class="stage-tag joined" id="joined">已参加</span></TMPL_IF>
  </div>
<TMPL_INCLUDE NAME=contest_detail.inc>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/contest_pages.js"></script>
</body>
</html>
