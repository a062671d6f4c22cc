<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>单词听写</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="unit" data-unit-id="<TMPL_VAR UNIT_ID ESCAPE=HTML>" data-unit-type="<TMPL_VAR UNIT_TYPE ESCAPE=HTML>"
     data-obj-id="<TMPL_VAR OBJ_ID ESCAPE=HTML>" data-book-type="<TMPL_VAR BOOK_TYPE ESCAPE=HTML>"
     data-book-id="<TMPL_VAR BOOK_ID ESCAPE=HTML>" data-lesson-id="<TMPL_VAR LESSON_ID ESCAPE=HTML>"
     data-integral-type="<TMPL_VAR INTEGRAL_TYPE>" data-animal="<TMPL_VAR SHOW_ANIMAL>"
     data-result-uuid="<TMPL_VAR RESULT_UUID ESCAPE=HTML>" data-result-score="<TMPL_VAR RESULT_SCORE>">
  <div class="card-title">
    <a class="btn <TMPL_VAR PRE_GO_HIDDEN>" id="previous" data-go="unitId" data-to="<TMPL_VAR PRE_GO_UNITID>" href="#">上一单元</a>
    <h1 id="title" class="clamp" title="<TMPL_VAR DISP_TITLE ESCAPE=HTML>"><TMPL_VAR DISP_TITLE ESCAPE=HTML></h1>
    <a class="btn <TMPL_VAR NEXT_GO_HIDDEN>" id="next" data-go="unitId" data-to="<TMPL_VAR NEXT_GO_UNITID>" href="#">下一单元</a>
  </div>
<TMPL_INCLUDE NAME=dictation_result.inc>
  <TMPL_IF WORD_INFO>
  <div class="grid dictation-words" id="words">
<TMPL_LOOP WORD_INFO>
    <div class="card word dictation-word" data-word-id="<TMPL_VAR WORD_ID>" data-answer="<TMPL_VAR WORD_CONTENT ESCAPE=HTML>"
         data-note="<TMPL_VAR WORD_ANNOTATE ESCAPE=HTML>">
<TMPL_INCLUDE NAME=dictation_word.inc>
    </div>
</TMPL_LOOP>
  </div>
  <TMPL_ELSE>
  <p class="empty" id="no-words">暂无内容，请先下载本单元</p>
  </TMPL_IF>
</div>
<TMPL_INCLUDE NAME=dictation_leave.inc>
<script type="application/json" id="unit-data"><TMPL_VAR LIST_XMLDATA></script>
<script src="js/zav.js"></script>
<script src="js/pages/training_kit.js"></script>
<script src="js/pages/dictation.js"></script>
</body>
</html>
