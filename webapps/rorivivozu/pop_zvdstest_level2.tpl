<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>大赛测试</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="test" data-stage-id="<TMPL_VAR STAGE_ID>" data-activity-id="<TMPL_VAR ACTIVITY_ID>"
     data-res-group-id="<TMPL_VAR RES_GROUP_ID>" data-res-id="<TMPL_VAR RES_ID>"
     data-file-id="<TMPL_VAR FILE_ID ESCAPE=HTML>" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>"
     data-upload-audio="<TMPL_VAR UPLOAD_AUDIO>" data-show-score="<TMPL_VAR SHOW_SCORE>"
     data-test-mark="<TMPL_VAR TEST_ID_MARK>" data-ifly="<TMPL_VAR IFLY_ACTIVITY_ENABLE>"
     data-joined="<TMPL_VAR IS_JOINED>"
     data-result-uuid="<TMPL_VAR RESULT_UUID ESCAPE=HTML>" data-result-score="<TMPL_VAR RESULT_SCORE>"
     data-play-beep="<TMPL_VAR PLAY_BEEP>" data-total-score="<TMPL_VAR TOTAL_SCORE>"
     data-video-url="<TMPL_VAR VIDEO_URL ESCAPE=HTML>" data-answer-url="<TMPL_VAR ANSWER_URL ESCAPE=HTML>"
     data-report-url="<TMPL_VAR REPORT_URL ESCAPE=HTML>">
  <div class="card-title">
    <h1 id="title" class="clamp">大赛测试</h1>
    <TMPL_UNLESS TEST_ERROR><span class="muted full-mark" id="full-mark">满分 <TMPL_VAR TOTAL_SCORE></span></TMPL_UNLESS>
  </div>
<TMPL_IF TEST_ERROR>
  <p class="empty" id="test-error"><TMPL_VAR TEST_ERROR ESCAPE=HTML></p>
<TMPL_ELSE>
  <div class="card result-bar exam-bar">
    <span class="muted" id="clock-label">测试时长</span><span class="exam-clock" id="clock" role="timer"></span>
    <div class="progress exam-progress" id="progress" aria-hidden="true"><span></span></div>
    <span class="muted" id="status" role="status"></span>
    <span class="spacer"></span>
    <span class="muted" id="score-label"></span><span class="score" id="test-score"></span>
    <span class="muted" id="upload-status" role="status"></span>
    <button class="btn" id="keep-again" type="button" hidden>重新保存</button>
    <button class="btn" id="show-answer" type="button" hidden>查看答案</button>
    <button class="btn" id="show-report" type="button" hidden>查看报告</button>
    <button class="btn primary" id="start" type="button">开始测试</button>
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
      <div class="card">
        <div class="card-title"><h2>评价标准</h2></div>
        <p class="requirement" id="requirement"><TMPL_VAR REQUIREMENT ESCAPE=HTML></p>
        <div class="proposals" id="proposals"></div>
      </div>
<TMPL_IF OVERLAY_URL>
      <div class="card">
        <div class="card-title"><h2>测试说明</h2></div>
        <!-- The overlay came with the download: sandboxed, under the download's own origin. -->
        <iframe class="test-overlay" id="overlay" title="测试说明" sandbox="allow-scripts"
          referrerpolicy="no-referrer" src="<TMPL_VAR OVERLAY_URL ESCAPE=HTML>"></iframe>
      </div>
</TMPL_IF>
    </div>
  </div>
</TMPL_IF>
</div>
<div class="overlay" id="answer-dialog" hidden>
  <div class="popup" role="dialog" aria-modal="true" aria-label="答案与报告">
    <iframe id="answer-frame" title="答案与报告" src="about:blank"></iframe>
  </div>
</div>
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
<script type="application/json" id="test-sections"><TMPL_VAR JSON_SECTION></script>
<script type="application/json" id="test-proposals"><TMPL_VAR PROPOSAL></script>
<script src="js/zav.js"></script>
<script src="js/pages/training_kit.js"></script>
<script src="js/pages/timed_test.js"></script>
<script src="js/pages/pop_zvdstest_level2.js"></script>
</body>
</html>
