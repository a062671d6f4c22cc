<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>语法练习</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page lib-test" id="test" data-kind="GrammarLib" data-recording-type="0"
     data-item-id="<TMPL_VAR LIBITEM_ID>" data-lib-id="<TMPL_VAR LIB_ID>" data-book-id="<TMPL_VAR BOOK_ID>"
     data-answer="<TMPL_VAR LIBITEM_ANSWER ESCAPE=HTML>">
  <section class="card">
    <div class="card-title">
      <h2>语法练习</h2>
    </div>
    <TMPL_IF HAS_CONTENT>
    <div class="item-content learner" id="content"><TMPL_VAR LIBITEM_CONTENT></div>
    <div class="test-options" id="options">
<TMPL_LOOP LIBITEM_OPTION>
      <button class="test-option" type="button" data-value="<TMPL_VAR LIBITEM_VALUE ESCAPE=HTML>"><span class="option-value"><TMPL_VAR LIBITEM_VALUE ESCAPE=HTML></span><TMPL_IF LIBITEM_PICTURE><img class="option-picture" alt="<TMPL_VAR LIBITEM_VALUE ESCAPE=HTML>" src="<TMPL_VAR LIBITEM_PICTURE ESCAPE=HTML>"><TMPL_ELSE><span class="option-text"><TMPL_VAR LIBITEM_TEXT></span></TMPL_IF></button>
</TMPL_LOOP>
    </div>
    <p class="empty" id="no-options" hidden>本题没有选项</p>
    <div class="verdict" id="verdict" hidden>
      <p class="verdict-text" id="verdict-text"></p>
      <p><span class="muted">正确答案：</span><span id="answer"><TMPL_VAR LIBITEM_ANSWER ESCAPE=HTML></span></p>
      <p><span class="muted">解析：</span><span id="answer-tip"><TMPL_VAR LIBITEM_ANSWERTIP></span></p>
    </div>
    <TMPL_ELSE>
    <p class="empty" id="no-content">暂无内容</p>
    </TMPL_IF>
  </section>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/library_test.js"></script>
</body>
</html>
