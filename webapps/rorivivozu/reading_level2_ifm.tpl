<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>逐句练习</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="unit" data-single="1" data-unit-id="<TMPL_VAR UNIT_ID ESCAPE=HTML>" data-unit-type="<TMPL_VAR UNIT_TYPE ESCAPE=HTML>"
     data-obj-id="0" data-eval-state="<TMPL_VAR EVAL_STATE>" data-animal="<TMPL_VAR SHOW_ANIMAL>"
     data-ifly="<TMPL_VAR IFLY_TRAINING_ENABLE>" data-record-time="<TMPL_VAR RECORD_TIME>">
  <div class="card-title">
    <a class="btn <TMPL_VAR PRE_GO_HIDDEN>" id="previous-clause" data-go="cId" data-to="<TMPL_VAR PRE_GO_CLAUSEID>" href="#">上一句</a>
    <h1 class="clamp" title="<TMPL_VAR LESSON_NO ESCAPE=HTML> <TMPL_VAR UNIT_NAME ESCAPE=HTML>"><TMPL_VAR LESSON_NO ESCAPE=HTML> <TMPL_VAR UNIT_NAME ESCAPE=HTML></h1>
    <a class="btn <TMPL_VAR NEXT_GO_HIDDEN>" id="next-clause" data-go="cId" data-to="<TMPL_VAR NEXT_GO_CLAUSEID>" href="#">下一句</a>
  </div>
  <TMPL_IF CLAUSE_CONTENT>
  <div class="card clause single" data-clause-id="<TMPL_VAR CLAUSE_ID ESCAPE=HTML>" data-play-url="<TMPL_VAR CLAUSE_PLAYURL ESCAPE=HTML>"
       data-ref-text="<TMPL_VAR CLAUSE_REFTEXT ESCAPE=HTML>" data-record-time="<TMPL_VAR RECORD_TIME>">
    <div class="clause-head">
      <p class="learner big clause-text"><TMPL_VAR CLAUSE_CONTENT></p>
      <span class="score"></span>
    </div>
    <p class="muted clause-note"><TMPL_VAR CLAUSE_ANNOTATE></p>
    <div class="progress level" hidden><span></span></div>
    <span class="error-text"></span>
    <div class="word-actions">
      <button class="btn listen" type="button">听</button>
      <button class="btn primary say" type="button">说</button>
      <button class="btn mine" type="button" disabled>我的录音</button>
    </div>
  </div>
  <TMPL_ELSE>
  <p class="empty">暂无内容</p>
  </TMPL_IF>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/training_kit.js"></script>
<script src="js/pages/reading_ifm.js"></script>
</body>
</html>
