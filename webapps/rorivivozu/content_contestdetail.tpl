<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>竞赛详情</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page contest-detail" id="stage" data-history="0" data-activity-id="<TMPL_VAR ACTIVITY_ID>" data-stage-id="<TMPL_VAR STAGE_ID>" data-joined="<TMPL_VAR STAGE_IS_JOINED>" data-could-join="<TMPL_VAR STAGE_COULD_JOIN>">
  <div class="page-head">
    <a class="btn" id="back" href="content_contestlist.tpl?belongType=<TMPL_VAR STATE_BELONG_TYPE>">返回</a>
    <div class="head-text">
      <h1 class="clamp" id="stage-name" title="<TMPL_VAR STAGE_NAME ESCAPE=HTML>"><TMPL_VAR STAGE_NAME ESCAPE=HTML></h1>
    </div>
    <TMPL_IF STAGE_IS_JOINED><span class="stage-tag joined" id="joined">已报名</span></TMPL_IF>
    <TMPL_IF STAGE_COULD_JOIN><button class="btn primary" type="button" id="join">报名参加</button></TMPL_IF>
    <TMPL_IF STAGE_IS_JOINED><a class="btn primary" id="training" href="main_trainingZvds.tpl?activityId=<TMPL_VAR ACTIVITY_ID>&amp;stageId=<TMPL_VAR STAGE_ID>">进入训练</a></TMPL_IF>
  </div>
<TMPL_INCLUDE NAME=contest_detail.inc>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/contest_pages.js"></script>
</body>
</html>
