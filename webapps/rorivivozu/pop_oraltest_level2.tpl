<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>口语测试</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page oral-player" id="test" data-unit-id="<TMPL_VAR UNIT_ID ESCAPE=HTML>" data-unit-type="<TMPL_VAR UNIT_TYPE ESCAPE=HTML>"
     data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>" data-mode="<TMPL_VAR EVAL_MODE ESCAPE=HTML>" data-ifly="<TMPL_VAR IFLY_TRAINING_ENABLE>"
     data-play-beep="<TMPL_VAR PLAY_BEEP>" data-total-score="<TMPL_VAR TOTAL_SCORE>"
     data-video-url="<TMPL_VAR VIDEO_URL ESCAPE=HTML>">
  <div class="card-title" id="title-row">
    <h1 id="title" class="clamp">口语测试</h1>
    <TMPL_UNLESS TEST_ERROR><span class="muted full-mark" id="full-mark">满分 <TMPL_VAR TOTAL_SCORE></span></TMPL_UNLESS>
  </div>
  <div class="card result-bar">
    <span class="muted" id="score-label">本次得分</span><span class="score" id="test-score"></span>
    <span class="spacer"></span>
    <span class="muted" id="status" role="status"></span>
    <span class="muted" id="upload-status" role="status"></span>
    <span class="muted" id="submit-hint"></span>
    <button class="btn primary" id="submit" type="button" disabled aria-describedby="submit-hint">提交成绩</button>
  </div>
<TMPL_IF TEST_ERROR>
  <p class="empty" id="test-error"><TMPL_VAR TEST_ERROR ESCAPE=HTML></p>
<TMPL_ELSE>
  <div class="card oral-run">
    <div class="oral-screen">
      <video id="video" playsinline hidden></video>
      <p id="media-note">视频将在开始测试后播放</p>
    </div>
    <div class="oral-run-side">
      <p class="learner" id="run-clock">0:00</p>
      <p class="muted" id="run-status" role="status">点击“开始测试”后按录音安排依次作答。</p>
      <span class="error-text" id="run-error"></span>
      <div class="oral-run-actions">
        <button class="btn primary" id="start" type="button">开始测试</button>
        <button class="btn" id="stop" type="button" hidden>停止</button>
      </div>
    </div>
<TMPL_IF OVERLAY_URL>
    <!-- The overlay came with the download: sandboxed, under the download's own origin. -->
    <iframe class="oral-overlay" id="overlay" title="测试说明" sandbox="allow-scripts"
      referrerpolicy="no-referrer" src="<TMPL_VAR OVERLAY_URL ESCAPE=HTML>"></iframe>
</TMPL_IF>
  </div>
  <div class="test-body">
    <div class="card test-tree">
      <div class="card-title"><h2>题目</h2><span class="muted" id="item-count"></span></div>
      <div id="tree"></div>
      <p class="empty" id="no-items" hidden>暂无题目</p>
    </div>
    <div class="test-side">
      <div class="card">
        <div class="card-title"><h2>录音安排</h2><span class="muted" id="recording-count"></span></div>
        <table class="result-table schedule" id="schedule">
          <thead><tr><th class="no">序号</th><th>题目</th><th class="time">时间</th><th class="seconds">时长</th><th class="kind">评测</th><th class="rec-score">得分</th></tr></thead>
          <tbody></tbody>
        </table>
        <p class="empty" id="no-recordings" hidden>本测试没有需要录音的题目</p>
      </div>
    </div>
  </div>
</TMPL_IF>
</div>
<div class="overlay" id="answer-dialog" hidden></div>
<div class="overlay" id="leave-dialog" hidden>
  <div class="card confirm" role="alertdialog" aria-modal="true" aria-labelledby="leave-text">
    <p id="leave-text"></p>
    <div class="confirm-actions">
      <button class="btn" id="leave-cancel" type="button">取消</button>
      <button class="btn primary" id="leave-ok" type="button">关闭</button>
    </div>
  </div>
</div>
<script type="application/json" id="test-nodes"><TMPL_VAR JSON_ZNODES></script>
<script type="application/json" id="test-recordings"><TMPL_VAR JSON_MP3RECS></script>
<script src="js/zav.js"></script>
<script src="js/pages/training_kit.js"></script>
<script src="js/pages/timed_test.js"></script>
<script src="js/pages/pop_tasktest_level2.js"></script>
<script src="js/pages/pop_oraltest_level2.js"></script>
</body>
</html>
