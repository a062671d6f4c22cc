<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>考前试音</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page exam-list exam-trial" id="trial" data-test-id="<TMPL_VAR TEST_ID>" data-paper-id="<TMPL_VAR PAPER_ID>"
     data-unit-type="<TMPL_VAR UNIT_TYPE>" data-test-type="<TMPL_VAR TEST_TYPE>" data-mode="<TMPL_VAR MODE ESCAPE=HTML>"
     data-send-dat="<TMPL_VAR SEND_DAT ESCAPE=HTML>" data-show-result="<TMPL_VAR SHOW_RESULT>" data-media="<TMPL_VAR MEDIA_READY>">
  <div class="page-head">
    <div class="head-text">
      <h1>考前试音</h1>
      <p class="muted">正式测试前，请先确认耳机能听到声音、麦克风能录下声音，并了解测试的流程。</p>
    </div>
    <button class="btn primary" id="start" type="button" hidden>开始正式测试</button>
  </div>
  <nav class="kind-tabs" id="lists" aria-label="测试列表">
    <a href="right_pqbklist.tpl">待完成的测试</a>
    <a href="right_pqbkhistory.tpl">已评分的测试</a>
    <a class="current" href="right_pqbktesting.tpl" aria-current="page">考前试音</a>
  </nav>
<TMPL_IF MEDIA_READY>
  <div class="trial-steps">
    <section class="card trial-step">
      <div class="card-title"><h2>第一步　试听</h2></div>
      <p class="muted">戴好耳机，点击“播放”。能清楚听到提示语，说明耳机正常。</p>
      <div class="trial-actions">
        <button class="btn" id="play-entrance" type="button" data-src="../unit_zip_dl/1/0/entrance.mp3">播放</button>
        <span class="error-text" id="sound-error" role="alert"></span>
      </div>
    </section>
    <section class="card trial-step">
      <div class="card-title"><h2>第二步　了解流程</h2></div>
      <div class="trial-videos">
        <figure class="trial-video">
          <video id="video-flow" controls preload="none" data-src="../unit_zip_dl/1/0/MZ0615.webm"></video>
          <figcaption>测试流程</figcaption>
        </figure>
        <figure class="trial-video">
          <video id="video-answer" controls preload="none" data-src="../unit_zip_dl/1/0/MZ0713.webm"></video>
          <figcaption>答题示范</figcaption>
        </figure>
      </div>
      <p class="error-text" id="video-error" role="alert"></p>
    </section>
    <section class="card trial-step">
      <div class="card-title"><h2>第三步　试答</h2></div>
      <p class="muted">按提示跟读一句话，确认麦克风能录下你的声音。试答不计成绩。</p>
      <div class="trial-actions">
        <button class="btn primary" id="try" type="button">开始试答</button>
      </div>
    </section>
  </div>
<TMPL_ELSE>
  <section class="card"><p class="empty error-text" id="media-missing">考前试音所需的文件不完整，请重新安装程序后再试。</p></section>
</TMPL_IF>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/exam_trial.js"></script>
</body>
</html>
