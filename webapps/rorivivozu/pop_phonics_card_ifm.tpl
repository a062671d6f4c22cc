<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>自然拼读 · 单词卡片</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page phonics-page" id="unit" data-form="card">
  <div class="card-title"><h2 id="title" class="one-line"></h2></div>
  <p class="empty" id="empty" hidden>暂无内容，请先下载本单元</p>
  <div class="grid phonics-cards" id="items"></div>
  <template id="item-template">
    <div class="card phonics-card">
      <img class="phonics-pic" alt="">
      <span class="learner big name clamp"></span>
      <span class="error-text"></span>
      <button class="btn primary listen" type="button">听发音</button>
    </div>
  </template>
</div>
<script type="application/json" id="unit-data"><TMPL_VAR LIST_XMLDATA></script>
<script src="js/zav.js"></script>
<script src="js/pages/training_kit.js"></script>
<script src="js/pages/phonics_frames.js"></script>
</body>
</html>
