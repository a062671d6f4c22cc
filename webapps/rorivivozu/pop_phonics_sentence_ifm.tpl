<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>自然拼读 · 连词成句</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page phonics-page" id="unit" data-form="sentence">
  <div class="card-title"><h2 id="title" class="one-line"></h2></div>
  <p class="empty" id="empty" hidden>暂无内容，请先下载本单元</p>
  <div class="phonics-items" id="items"></div>
  <template id="item-template">
    <div class="card phonics-sentence">
      <div class="phonics-game-head">
        <button class="btn primary listen" type="button">听句子</button>
        <span class="muted verdict-text" role="status"></span>
      </div>
      <div class="phonics-answer learner" aria-live="polite"></div>
      <div class="phonics-words words-pool"></div>
      <div class="word-actions">
        <button class="btn undo" type="button">撤销</button>
        <button class="btn primary check" type="button">检查</button>
      </div>
      <span class="error-text"></span>
    </div>
  </template>
</div>
<script type="application/json" id="unit-data"><TMPL_VAR LIST_XMLDATA></script>
<script src="js/zav.js"></script>
<script src="js/pages/training_kit.js"></script>
<script src="js/pages/phonics_frames.js"></script>
</body>
</html>
