<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>自定义作业</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page">
<div class="frame-head" id="outer" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>"
     data-unit-id="<TMPL_VAR UNIT_ID ESCAPE=HTML>" data-unit-type="<TMPL_VAR UNIT_TYPE ESCAPE=HTML>"
     data-obj-id="<TMPL_VAR OBJ_ID ESCAPE=HTML>" data-book-id="<TMPL_VAR BOOK_ID ESCAPE=HTML>"
     data-lesson-id="<TMPL_VAR LESSON_ID ESCAPE=HTML>" data-can-eval="<TMPL_VAR _CANEVAL_>">
  <h1>自定义作业</h1>
  <span class="muted" id="score-label">得分</span><span class="score" id="job-score">--</span>
  <span class="muted" id="max-score"></span>
  <span class="muted" id="answered"></span>
  <span class="spacer"></span>
  <span class="muted" id="status" role="status"></span>
  <span class="muted" id="locked"<TMPL_IF _CANEVAL_> hidden</TMPL_IF>>作业已提交，答案不能再修改</span>
  <button class="btn primary" id="save" type="button" disabled>保存答案</button>
</div>
<iframe class="frame-body" id="frame" title="作业题目"
  src="pop_customjob_ifm.tpl?unitId=<TMPL_VAR UNIT_ID ESCAPE=URL>&amp;unitType=<TMPL_VAR UNIT_TYPE ESCAPE=URL>&amp;objId=<TMPL_VAR OBJ_ID ESCAPE=URL>&amp;bookId=<TMPL_VAR BOOK_ID ESCAPE=URL>&amp;lessonId=<TMPL_VAR LESSON_ID ESCAPE=URL>"></iframe>
<div class="overlay" id="leave-dialog" hidden>
  <div class="card confirm" role="alertdialog" aria-modal="true" aria-labelledby="leave-text">
    <p id="leave-text"></p>
    <div class="confirm-actions">
      <button class="btn" id="leave-cancel" type="button">取消</button>
      <button class="btn primary" id="leave-ok" type="button">关闭</button>
    </div>
  </div>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/customjob.js"></script>
</body>
</html>
