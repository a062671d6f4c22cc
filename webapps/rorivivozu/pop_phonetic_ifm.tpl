<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>音标训练</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="unit" data-unit-id="<TMPL_VAR UNIT_ID ESCAPE=HTML>" data-unit-type="<TMPL_VAR UNIT_TYPE ESCAPE=HTML>" data-level2-page="pop_phonetic_level2_ifm.tpl"
     data-obj-id="<TMPL_VAR OBJ_ID ESCAPE=HTML>" data-book-type="<TMPL_VAR BOOK_TYPE ESCAPE=HTML>"
     data-book-id="<TMPL_VAR BOOK_ID ESCAPE=HTML>" data-lesson-id="<TMPL_VAR LESSON_ID ESCAPE=HTML>"
     data-eval-state="<TMPL_VAR EVAL_STATE>" data-integral-type="<TMPL_VAR INTEGRAL_TYPE>"
     data-animal="<TMPL_VAR SHOW_ANIMAL>" data-ifly="<TMPL_VAR IFLY_TRAINING_ENABLE>"
     data-send-wav="<TMPL_VAR OBJ_UNIT_SENDWAV ESCAPE=HTML>"
     data-result-uuid="<TMPL_VAR RESULT_UUID ESCAPE=HTML>" data-result-score="<TMPL_VAR RESULT_SCORE>">
  <div class="card-title">
    <a class="btn <TMPL_VAR PRE_GO_HIDDEN>" id="previous" data-unit="<TMPL_VAR PRE_GO_UNITID>" href="#">上一单元</a>
    <h1 id="title" class="clamp" title="<TMPL_VAR DISP_TITLE ESCAPE=HTML>"><TMPL_VAR DISP_TITLE ESCAPE=HTML></h1>
    <a class="btn <TMPL_VAR NEXT_GO_HIDDEN>" id="next" data-unit="<TMPL_VAR NEXT_GO_UNITID>" href="#">下一单元</a>
  </div>
  <div class="card result-bar">
    <span class="muted" id="score-label">本单元得分</span><span class="score" id="unit-score"></span>
    <span class="spacer"></span>
    <span class="muted" id="status" role="status"></span>
    <span class="muted" id="upload-status" role="status"></span>
    <span class="muted" id="submit-hint"></span>
    <button class="btn primary" id="submit" type="button" disabled aria-describedby="submit-hint">提交成绩</button>
  </div>
  <TMPL_IF WORD_INFO>
  <div class="grid words" id="words">
<TMPL_LOOP WORD_INFO>
    <div class="card word" data-word-id="<TMPL_VAR WORD_ID>">
      <div class="word-head">
        <span class="learner <TMPL_VAR WORD_STYLE>"><TMPL_VAR WORD_CONTENT ESCAPE=HTML></span>
        <span class="score"></span>
      </div>
      <span class="phon <TMPL_VAR LINE_STYLE>"><TMPL_VAR WORD_PHONOGRAM ESCAPE=HTML></span>
      <span class="muted clamp" title="<TMPL_VAR WORD_ANNOTATE ESCAPE=HTML>"><TMPL_VAR WORD_ANNOTATE ESCAPE=HTML></span>
      <div class="progress level" hidden><span></span></div>
      <span class="error-text"></span>
      <div class="word-actions">
        <button class="btn listen" type="button">听</button>
        <button class="btn primary say" type="button">说</button>
        <button class="btn mine" type="button" disabled>我的录音</button>
        <a class="btn detail" href="#">逐词练习</a>
      </div>
    </div>
</TMPL_LOOP>
  </div>
  <TMPL_ELSE>
  <p class="empty" id="no-words">暂无内容，请先下载本单元</p>
  </TMPL_IF>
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
<script src="js/pages/listenandsay_ifm.js"></script>
<script src="js/pages/listenandsay_keys.js"></script>
</body>
</html>
