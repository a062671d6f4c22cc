<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>竞赛活动</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page contest-list" id="contests" data-list="current" data-belong-type="<TMPL_VAR BELONG_TYPE>" data-cur-stage="<TMPL_VAR CUR_STAGE_ID>">
<TMPL_INCLUDE NAME=contest_head.inc>
  <TMPL_IF STAGE_INFO>
  <div class="grid stages" id="stage-list">
<TMPL_LOOP STAGE_INFO>
    <div class="card stage" data-activity-id="<TMPL_VAR ACTIVITY_ID>" data-stage-id="<TMPL_VAR STAGE_ID>" data-status="<TMPL_VAR STAGE_STATUS>" data-joined="<TMPL_VAR STAGE_IS_JOINED>" data-could-join="<TMPL_VAR STAGE_COULD_JOIN>">
      <a class="stage-open" href="content_contestdetail.tpl?activityId=<TMPL_VAR ACTIVITY_ID>&amp;stageId=<TMPL_VAR STAGE_ID>">
        <TMPL_INCLUDE NAME=contest_stage_picture.inc>
        <span class="stage-text">
          <span class="name clamp stage-name" title="<TMPL_VAR STAGE_NAME ESCAPE=HTML>"><TMPL_VAR STAGE_NAME ESCAPE=HTML></span>
          <span class="muted one-line stage-organizer" title="<TMPL_VAR STAGE_ORGANIZER ESCAPE=HTML>">主办：<TMPL_VAR STAGE_ORGANIZER ESCAPE=HTML></span>
          <span class="muted stage-dates"><TMPL_VAR STAGE_TIMELINE ESCAPE=HTML></span>
        </span>
      </a>
      <div class="stage-foot">
        <TMPL_IF STAGE_IS_HOT><span class="stage-tag hot">热门</span></TMPL_IF>
        <span class="stage-tag one-line stage-status" title="<TMPL_VAR STAGE_STATUSDESC ESCAPE=HTML>"><TMPL_VAR STAGE_STATUSDESC ESCAPE=HTML></span>
        <span class="spacer"></span>
        <TMPL_IF STAGE_IS_JOINED><span class="stage-tag joined">已报名</span></TMPL_IF>
        <TMPL_IF STAGE_COULD_JOIN><button class="btn primary join" type="button">报名参加</button></TMPL_IF>
      </div>
    </div>
</TMPL_LOOP>
  </div>
  <TMPL_ELSE>
  <div class="card empty" id="empty">暂无进行中的竞赛<p>点“刷新”可从服务器取回本市和其他地区的竞赛。</p></div>
  </TMPL_IF>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/contest_pages.js"></script>
</body>
</html>
