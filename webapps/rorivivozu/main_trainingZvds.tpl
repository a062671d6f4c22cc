<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>竞赛训练</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page contest-training" id="training" data-activity-id="<TMPL_VAR ACTIVITY_ID>" data-stage-id="<TMPL_VAR CUR_STAGE_ID>">
  <div class="page-head">
    <a class="btn" id="back" href="content_contestdetail.tpl?activityId=<TMPL_VAR ACTIVITY_ID>&amp;stageId=<TMPL_VAR CUR_STAGE_ID>">返回</a>
    <div class="head-text"><h1>竞赛训练</h1></div>
  </div>
  <TMPL_IF STAGE_TIPS><p class="card muted stage-tips" id="tips" title="<TMPL_VAR STAGE_TIPS ESCAPE=HTML>"><TMPL_VAR STAGE_TIPS ESCAPE=HTML></p></TMPL_IF>
  <TMPL_IF HAS_TRAINING>
  <div class="group-frames" id="groups">
<TMPL_LOOP STAGE_RESGROUP>
    <iframe class="group-frame" title="训练内容" data-group-id="<TMPL_VAR RESGROUP_ID>" src="<TMPL_VAR URL_IFM ESCAPE=HTML>"></iframe>
</TMPL_LOOP>
  </div>
  <TMPL_ELSE>
  <TMPL_IF HAS_USER_RESGROUP>
  <p class="empty" id="empty">暂无训练内容</p>
  <TMPL_ELSE>
  <p class="empty" id="empty">暂无适合你所在年级的训练内容</p>
  </TMPL_IF>
  </TMPL_IF>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/contest_training.js"></script>
</body>
</html>
