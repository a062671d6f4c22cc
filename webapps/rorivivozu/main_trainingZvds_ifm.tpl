<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>训练内容</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="group-body">
<div class="card contest-group" id="group" data-activity-id="<TMPL_VAR ACTIVITY_ID>" data-stage-id="<TMPL_VAR STAGE_ID>"
     data-group-id="<TMPL_VAR RESGROUP_ID>" data-show-score="<TMPL_VAR SHOW_SCORE>" data-need-submit="<TMPL_VAR NEED_SUBMIT>"
     data-can-submit="<TMPL_VAR CAN_SUBMIT>" data-has-submit="<TMPL_VAR HAS_SUBMIT>" data-rec-id="<TMPL_VAR REC_ID>">
  <div class="group-head">
    <h2 class="card-title one-line" id="group-name" title="<TMPL_VAR RESGROUP_NAME ESCAPE=HTML>"><TMPL_VAR RESGROUP_NAME ESCAPE=HTML></h2>
    <TMPL_IF NEED_SUBMIT><span class="stage-tag" id="submit-state"><TMPL_IF HAS_SUBMIT>已提交<TMPL_ELSE><TMPL_IF CAN_SUBMIT>已有成绩，尚未提交<TMPL_ELSE>尚未训练</TMPL_IF></TMPL_IF></span></TMPL_IF>
  </div>
  <TMPL_IF GROUP_NORESULT>
  <p class="empty" id="empty">暂无训练内容</p>
  <TMPL_ELSE>
  <div class="grid units" id="resources">
<TMPL_LOOP UNIT_INFO>
    <div class="unit res <TMPL_VAR UNIT_ZIP_STATUS>" data-res-id="<TMPL_VAR UNIT_ID>" data-res-type="<TMPL_VAR UNIT_RES_TYPE>"
         data-zip="<TMPL_VAR UNIT_ZIPFILE ESCAPE=HTML>" data-file-id="<TMPL_VAR UNIT_FILE_ID ESCAPE=HTML>"
         data-upload-audio="<TMPL_VAR UNIT_UPLOAD_AUDIO>" data-show-score="<TMPL_VAR UNIT_SHOW_SCORE>" data-training-type="<TMPL_VAR UNIT_TRAININGTYPE>">
      <TMPL_IF UNIT_HAS_PIC><img class="unit-pic" alt="" src="<TMPL_VAR UNIT_IMG_LOCAL ESCAPE=HTML>"><TMPL_ELSE><TMPL_IF UNIT_IMG_WEB><img class="unit-pic" alt="" src="<TMPL_VAR UNIT_IMG_WEB ESCAPE=HTML>"><TMPL_ELSE><span class="unit-pic cover-empty">暂无图片</span></TMPL_IF></TMPL_IF>
      <div class="unit-text">
        <span class="name one-line" title="<TMPL_VAR UNIT_NAME ESCAPE=HTML>"><TMPL_VAR UNIT_NAME ESCAPE=HTML></span>
        <span class="muted res-kind"></span>
        <span class="res-score <TMPL_VAR UNIT_DEFEN_STATUS>" data-score="<TMPL_VAR UNIT_DISP_SCORE0 ESCAPE=HTML>"><TMPL_VAR UNIT_DISP_SCORE0 ESCAPE=HTML></span>
        <div class="progress" hidden><span></span></div>
        <span class="error-text"></span>
      </div>
      <button class="btn primary go" type="button">下载</button>
    </div>
</TMPL_LOOP>
  </div>
  <TMPL_UNLESS UNIT_INFO><p class="empty" id="empty">暂无训练内容</p></TMPL_UNLESS>
  </TMPL_IF>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/contest_training.js"></script>
</body>
</html>
