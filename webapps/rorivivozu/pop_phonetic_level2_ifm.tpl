<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>音标练习</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="unit" data-unit-id="<TMPL_VAR UNIT_ID ESCAPE=HTML>" data-unit-type="<TMPL_VAR UNIT_TYPE ESCAPE=HTML>"
     data-obj-id="0" data-eval-state="<TMPL_VAR EVAL_STATE>" data-animal="<TMPL_VAR SHOW_ANIMAL>"
     data-ifly="<TMPL_VAR IFLY_TRAINING_ENABLE>">
  <div class="card-title">
    <a class="btn <TMPL_VAR PRE_GO_HIDDEN>" id="previous-word" data-word="<TMPL_VAR PRE_GO_WORDID>" href="#">上一个</a>
    <h1>音标练习</h1>
    <a class="btn <TMPL_VAR NEXT_GO_HIDDEN>" id="next-word" data-word="<TMPL_VAR NEXT_GO_WORDID>" href="#">下一个</a>
  </div>
  <div class="result-bar" hidden><span class="score" id="unit-score"></span><span id="status"></span>
    <button id="submit" type="button" disabled hidden></button></div>
  <TMPL_IF WORD_CONTENT>
  <div class="card word single" data-word-id="<TMPL_VAR WORD_ID ESCAPE=HTML>" data-play-url="<TMPL_VAR WORD_PLAYURL ESCAPE=HTML>">
    <div class="word-head"><span class="learner big"><TMPL_VAR WORD_CONTENT ESCAPE=HTML></span><span class="score"></span></div>
    <span class="phon"><TMPL_VAR WORD_PHONOGRAM ESCAPE=HTML></span>
    <span class="muted clamp" title="<TMPL_VAR WORD_ANNOTATE ESCAPE=HTML>"><TMPL_VAR WORD_ANNOTATE ESCAPE=HTML></span>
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
<script src="js/pages/listenandsay_ifm.js"></script>
<script src="js/pages/listenandsay_keys.js"></script>
<script>
  // The word before or after this one, in the same frame.
  ['previous-word', 'next-word'].forEach(function(id) {
    var link = document.getElementById(id);
    link.addEventListener('click', function(e) {
      e.preventDefault();
      if (link.classList.contains('go_hidden')) return;
      var q = new URLSearchParams(location.search);
      q.set('wId', link.dataset.word);
      location.search = q.toString();
    });
  });
</script>
</body>
</html>
