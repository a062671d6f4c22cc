<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>作业题目</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page customjob" id="questions" data-unit-id="<TMPL_VAR UNIT_ID ESCAPE=HTML>"
     data-unit-type="<TMPL_VAR UNIT_TYPE ESCAPE=HTML>" data-obj-id="<TMPL_VAR OBJ_ID ESCAPE=HTML>"
     data-book-id="<TMPL_VAR BOOK_ID ESCAPE=HTML>" data-lesson-id="<TMPL_VAR LESSON_ID ESCAPE=HTML>"
     data-result-uuid="<TMPL_VAR RESULT_UUID ESCAPE=HTML>" data-result-score="<TMPL_VAR RESULT_SCORE>"
     data-file-no="<TMPL_VAR RESULT_FILENO>" data-question-ids="<TMPL_VAR QUESTION_IDS ESCAPE=HTML>">
<TMPL_IF QUESTION_INFO>
<TMPL_LOOP QUESTION_INFO>
  <section class="card question" data-qid="<TMPL_VAR QUESTION_ID ESCAPE=HTML>">
    <div class="card-title">
      <h2 class="question-no"></h2>
      <span class="muted question-score">分值 <TMPL_VAR QUESTION_SCORE ESCAPE=HTML></span>
    </div>
    <div class="material"><TMPL_VAR QUESTION_CONTENT></div>
    <div class="attachments"><TMPL_VAR QUESTION_ATTACHMENT></div>
    <span class="error-text sound-error" role="status"></span>
    <table class="answers"><TMPL_VAR QUESTION_ANSWERS></table>
    <p class="empty missing" hidden>本题内容缺失，请重新下载本单元</p>
  </section>
</TMPL_LOOP>
<TMPL_ELSE>
  <p class="empty" id="no-questions">暂无题目，请先下载本单元</p>
</TMPL_IF>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/customjob_ifm.js"></script>
</body>
</html>
