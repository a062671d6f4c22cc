<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>趣味配音</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page dubbing" id="unit" data-contest="1" data-stage-id="<TMPL_VAR STAGE_ID>" data-activity-id="<TMPL_VAR ACTIVITY_ID>"
     data-res-group-id="<TMPL_VAR RES_GROUP_ID>" data-res-id="<TMPL_VAR RES_ID>" data-file-id="<TMPL_VAR FILE_ID ESCAPE=HTML>"
     data-upload-audio="<TMPL_VAR UPLOAD_AUDIO>" data-show-score="<TMPL_VAR SHOW_SCORE>" data-joined="<TMPL_VAR STAGE_IS_JOINED>"
     data-record-time="<TMPL_VAR RECORD_TIME>" data-result-uuid="<TMPL_VAR RESULT_UUID ESCAPE=HTML>" data-result-score="<TMPL_VAR RESULT_SCORE>"
     data-music="<TMPL_VAR DATE_PLAYMP3 ESCAPE=HTML>" data-video="<TMPL_VAR DATE_PLAYMP4 ESCAPE=HTML>"
     data-eval-dat="<TMPL_VAR EVAL_DAT ESCAPE=HTML>" data-title="<TMPL_VAR DISP_TITLE ESCAPE=HTML>">
<TMPL_INCLUDE NAME=dubbing_body.inc>
<script src="js/zav.js"></script>
<script src="js/pages/training_kit.js"></script>
<script src="js/pages/dubbing_ifm.js"></script>
</body>
</html>
