<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>竞赛朗读</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="unit" data-contest="1" data-stage-id="<TMPL_VAR STAGE_ID ESCAPE=HTML>" data-activity-id="<TMPL_VAR ACTIVITY_ID ESCAPE=HTML>"
     data-res-group-id="<TMPL_VAR RESGROUP_ID ESCAPE=HTML>" data-res-id="<TMPL_VAR RES_ID ESCAPE=HTML>" data-file-id="<TMPL_VAR FILE_ID ESCAPE=HTML>"
     data-upload-audio="<TMPL_VAR UPLOAD_AUDIO>" data-show-score="<TMPL_VAR SHOW_SCORE>" data-joined="<TMPL_VAR IS_JOINED>"
     data-animal="<TMPL_VAR SHOW_ANIMAL>" data-send-wav="<TMPL_VAR OBJ_UNIT_SENDWAV ESCAPE=HTML>" data-record-time="<TMPL_VAR RECORD_TIME>"
     data-wav-url-empty="<TMPL_VAR IS_WAVURLEMPTY>" data-result-uuid="<TMPL_VAR RESULT_UUID ESCAPE=HTML>" data-result-score="<TMPL_VAR RESULT_SCORE>">
  <div class="card-title">
    <a class="btn <TMPL_VAR PRE_GO_HIDDEN>" id="previous" data-go="resId" data-to="<TMPL_VAR PRE_GO_UNITID>" href="#">上一篇</a>
    <h1 id="title" class="clamp" title="<TMPL_VAR DISP_TITLE ESCAPE=HTML>"><TMPL_VAR DISP_TITLE ESCAPE=HTML></h1>
    <a class="btn <TMPL_VAR NEXT_GO_HIDDEN>" id="next" data-go="resId" data-to="<TMPL_VAR NEXT_GO_UNITID>" href="#">下一篇</a>
  </div>
  <div class="card result-bar">
    <span class="muted" id="score-label">本篇得分</span><span class="score" id="unit-score"></span>
    <span class="spacer"></span>
    <span class="muted" id="status" role="status"></span>
    <span class="muted" id="upload-status" role="status"></span>
    <span class="muted" id="submit-hint"></span>
    <button class="btn primary" id="submit" type="button" disabled aria-describedby="submit-hint">提交成绩</button>
  </div>
  <TMPL_IF CLAUSE_INFO>
  <div class="clauses" id="clauses">
<TMPL_LOOP CLAUSE_INFO>
    <div class="card clause<TMPL_IF CLAUSE_BREAK> block-end</TMPL_IF>" data-clause-id="<TMPL_VAR CLAUSE_ID>">
      <div class="clause-head">
        <p class="learner clause-text"><TMPL_VAR CLAUSE_CONTENT></p>
        <span class="score"></span>
      </div>
      <div class="progress level" hidden><span></span></div>
      <span class="error-text"></span>
      <div class="word-actions">
        <button class="btn listen" type="button">听</button>
        <button class="btn primary say" type="button">说</button>
        <button class="btn mine" type="button" disabled>我的录音</button>
        <button class="btn detail" type="button">逐句练习</button>
      </div>
    </div>
</TMPL_LOOP>
  </div>
  <TMPL_ELSE>
  <p class="empty" id="no-clauses">暂无内容，请先在训练页下载本资源</p>
  </TMPL_IF>
</div>
<div class="overlay" id="level2-dialog" hidden>
  <div class="popup level2" role="dialog" aria-modal="true" aria-label="逐句练习">
    <iframe id="level2-frame" title="逐句练习" src="about:blank"></iframe>
    <button class="btn close" id="level2-close" type="button">关闭</button>
  </div>
</div>
<div class="overlay" id="leave-dialog" hidden>
  <div class="card confirm" role="alertdialog" aria-modal="true" aria-labelledby="leave-text">
    <p id="leave-text"></p>
    <div class="confirm-actions">
      <button class="btn" id="leave-cancel" type="button">取消</button>
      <button class="btn primary" id="leave-ok" type="button">关闭</button>
    </div>
  </div>
</div>
<script type="application/json" id="unit-data"><TMPL_VAR LIST_XMLDATA></script>
<script src="js/zav.js"></script>
<script src="js/pages/training_kit.js"></script>
<script src="js/pages/reading_ifm.js"></script>
</body>
</html>
