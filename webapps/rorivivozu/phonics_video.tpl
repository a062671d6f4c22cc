<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>自然拼读 · 视频</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page">
<div class="frame-head" id="outer" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>" data-book-id="<TMPL_VAR BOOK_ID>"
     data-lesson-id="<TMPL_VAR LESSON_ID>">
  <h1 class="one-line" id="title" title="<TMPL_VAR UNIT_TITLE ESCAPE=HTML>"><TMPL_IF UNIT_TITLE><TMPL_VAR UNIT_TITLE ESCAPE=HTML><TMPL_ELSE>自然拼读 · 视频</TMPL_IF></h1>
  <TMPL_IF LESSON_NO><span class="muted one-line phonics-lesson" id="lesson-no" title="<TMPL_VAR LESSON_NO ESCAPE=HTML>"><TMPL_VAR LESSON_NO ESCAPE=HTML></span></TMPL_IF>
  <span class="spacer"></span>
  <TMPL_IF PLAY_URL><button class="btn" id="full-screen" type="button">全屏</button></TMPL_IF>
</div>
<div class="page phonics-video-page">
<TMPL_IF PLAY_URL>
  <video class="phonics-video" id="video" controls preload="metadata" data-src="<TMPL_VAR PLAY_URL ESCAPE=HTML>"></video>
  <div class="spinner" id="video-loading" role="status" aria-label="正在加载视频"></div>
  <p class="error-text" id="video-error" role="alert"></p>
<TMPL_ELSE>
  <p class="empty" id="no-video">视频文件不存在，请先下载本单元</p>
</TMPL_IF>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/phonics_video.js"></script>
</body>
</html>
