<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>自然拼读 · 听音选词</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page phonics-page" id="unit" data-form="game">
  <div class="card-title"><h2 id="title" class="one-line"></h2></div>
  <p class="empty" id="empty" hidden>暂无内容，请先下载本单元</p>
  <div class="phonics-items" id="items"></div>
  <template id="item-template">
    <div class="card phonics-game">
      <div class="phonics-game-head">
        <img class="phonics-pic" alt="">
        <button class="btn primary listen" type="button">听发音</button>
        <span class="muted verdict-text" role="status"></span>
      </div>
      <div class="test-options choices"></div>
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
