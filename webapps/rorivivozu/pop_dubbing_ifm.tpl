<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>趣味配音</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page dubbing" id="unit" data-unit-id="<TMPL_VAR UNIT_ID ESCAPE=HTML>" data-unit-type="<TMPL_VAR UNIT_TYPE ESCAPE=HTML>"
     data-obj-id="<TMPL_VAR OBJ_ID ESCAPE=HTML>" data-eval-state="<TMPL_VAR EVAL_STATE>"
     data-send-wav="<TMPL_VAR OBJ_UNIT_SENDWAV ESCAPE=HTML>" data-record-time="<TMPL_VAR RECORD_TIME>"
     data-result-uuid="<TMPL_VAR RESULT_UUID ESCAPE=HTML>" data-result-score="<TMPL_VAR RESULT_SCORE>"
     data-music="<TMPL_VAR DATE_PLAYMP3 ESCAPE=HTML>" data-video="<TMPL_VAR DATE_PLAYMP4 ESCAPE=HTML>"
     data-eval-dat="<TMPL_VAR EVAL_DAT ESCAPE=HTML>" data-title="<TMPL_VAR DISP_TITLE ESCAPE=HTML>">
<TMPL_INCLUDE NAME=dubbing_body.inc>
<script src="js/zav.js"></script>
<script src="js/pages/training_kit.js"></script>
<script src="js/pages/dubbing_ifm.js"></script>
</body>
</html>
