<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>逐句练习</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="unit" data-single="1" data-contest="1" data-stage-id="<TMPL_VAR STAGE_ID ESCAPE=HTML>" data-activity-id="<TMPL_VAR ACTIVITY_ID ESCAPE=HTML>"
     data-res-group-id="<TMPL_VAR RESGROUP_ID ESCAPE=HTML>" data-res-id="<TMPL_VAR RES_ID ESCAPE=HTML>" data-file-id="<TMPL_VAR FILE_ID ESCAPE=HTML>"
     data-animal="<TMPL_VAR SHOW_ANIMAL>" data-record-time="<TMPL_VAR RECORD_TIME>" data-wav-url-empty="<TMPL_VAR IS_WAVURLEMPTY>">
  <div class="card-title">
    <a class="btn <TMPL_VAR PRE_GO_HIDDEN>" id="previous-clause" data-go="cId" data-to="<TMPL_VAR PRE_GO_CLAUSEID>" href="#">上一句</a>
    <h1 class="clamp" id="title" title="<TMPL_VAR DISP_TITLE ESCAPE=HTML>"><TMPL_VAR DISP_TITLE ESCAPE=HTML></h1>
    <a class="btn <TMPL_VAR NEXT_GO_HIDDEN>" id="next-clause" data-go="cId" data-to="<TMPL_VAR NEXT_GO_CLAUSEID>" href="#">下一句</a>
  </div>
  <TMPL_IF CLAUSE_CONTENT>
  <div class="card clause single" data-clause-id="<TMPL_VAR CLAUSE_ID ESCAPE=HTML>" data-play-url="<TMPL_VAR CLAUSE_PLAYURL ESCAPE=HTML>"
       data-ref-text="<TMPL_VAR CLAUSE_REFTEXT ESCAPE=HTML>" data-record-time="<TMPL_VAR RECORD_TIME>" data-form="<TMPL_VAR XML_DATA ESCAPE=HTML>">
    <div class="clause-head">
      <p class="learner big clause-text"><TMPL_VAR CLAUSE_CONTENT></p>
      <span class="score"></span>
    </div>
    <div class="progress level" hidden><span></span></div>
    <span class="error-text"></span>
    <div class="word-actions">
      <button class="btn listen" type="button">听</button>
      <button class="btn primary say" type="button">说</button>
      <button class="btn mine" type="button" disabled>我的录音</button>
    </div>
  </div>
  <TMPL_ELSE>
  <p class="empty" id="no-clause">暂无内容</p>
  </TMPL_IF>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/training_kit.js"></script>
<script src="js/pages/reading_ifm.js"></script>
</body>
</html>
