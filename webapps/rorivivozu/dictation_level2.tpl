<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>乱序听写</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="unit" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>" data-shuffled="1">
  <div class="card-title">
    <a class="btn" id="back" href="#">返回</a>
    <h1 id="title" class="clamp" title="<TMPL_VAR LESSON_NO ESCAPE=HTML> <TMPL_VAR UNIT_NAME ESCAPE=HTML>">乱序听写 <TMPL_VAR LESSON_NO ESCAPE=HTML> <TMPL_VAR UNIT_NAME ESCAPE=HTML></h1>
    <span></span>
  </div>
<TMPL_INCLUDE NAME=dictation_result.inc>
  <div class="grid dictation-words" id="words"></div>
  <p class="empty" id="no-words" hidden>暂无内容，请先下载本单元</p>
</div>
<template id="word-card">
    <div class="card word dictation-word">
<TMPL_INCLUDE NAME=dictation_word.inc>
    </div>
</template>
<TMPL_INCLUDE NAME=dictation_leave.inc>
<script type="application/json" id="unit-data"><TMPL_VAR LIST_XMLDATA></script>
<script src="js/zav.js"></script>
<script src="js/pages/training_kit.js"></script>
<script src="js/pages/dictation.js"></script>
</body>
</html>
