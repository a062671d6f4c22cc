<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>听力练习</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page lib-test" id="test" data-kind="ListenLib" data-recording-type="22"
     data-item-id="<TMPL_VAR LIBITEM_ID>" data-lib-id="<TMPL_VAR LIB_ID>" data-book-id="<TMPL_VAR BOOK_ID>"
     data-answer="<TMPL_VAR LIBITEM_ANSWER ESCAPE=HTML>"
     data-download="<TMPL_VAR MP3_DOWNLOADURL ESCAPE=HTML>" data-play="<TMPL_VAR MP3_PLAYURL ESCAPE=HTML>"
     data-on-disk="<TMPL_VAR MP3_FILE_STATUS>">
  <section class="card">
    <div class="card-title">
      <h2>听力练习</h2>
      <button class="btn" type="button" id="play">播放录音</button>
    </div>
    <div class="sound-state"><span class="progress" id="sound-progress" hidden><span></span></span>
      <span class="error-text" id="sound-error"></span></div>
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
