<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>模拟考试</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="test" data-paper-id="<TMPL_VAR PAPER_ID>" data-unit-type="<TMPL_VAR UNIT_TYPE>"
     data-mode="<TMPL_VAR EVAL_MODE>" data-test-id="<TMPL_VAR TEST_ID>" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>"
     data-test-mark="<TMPL_VAR TEST_ID_MARK>" data-test-long="<TMPL_VAR TEST_LONG>"
     data-show-tip="<TMPL_VAR SHOW_OPERATION_TIP>" data-once-exit="<TMPL_VAR ONCE_EXIT_TEST>"
     data-send-dat="<TMPL_VAR SEND_DAT ESCAPE=HTML>" data-show-result="<TMPL_VAR SHOW_RESULT>"
     data-play-beep="<TMPL_VAR PLAY_BEEP>" data-total-score="<TMPL_VAR TOTAL_SCORE>"
     data-video-url="<TMPL_VAR VIDEO_URL ESCAPE=HTML>" data-answer-url="<TMPL_VAR ANSWER_URL ESCAPE=HTML>"
     data-report-url="<TMPL_VAR REPORT_URL ESCAPE=HTML>">
  <div class="card-title">
    <h1 id="title" class="clamp">模拟考试</h1>
    <TMPL_UNLESS TEST_ERROR><span class="muted full-mark" id="full-mark">满分 <TMPL_VAR TOTAL_SCORE></span></TMPL_UNLESS>
  </div>
<TMPL_IF TEST_ERROR>
  <p class="empty" id="test-error"><TMPL_VAR TEST_ERROR ESCAPE=HTML></p>
<TMPL_ELSE>
  <div class="card result-bar exam-bar">
    <span class="muted" id="clock-label">考试时长</span><span class="exam-clock" id="clock" role="timer"></span>
    <div class="progress exam-progress" id="progress" aria-hidden="true"><span></span></div>
    <span class="muted" id="status" role="status"></span>
    <span class="spacer"></span>
    <span class="muted" id="score-label" hidden>得分</span><span class="score" id="test-score"></span>
    <span class="muted" id="upload-status" role="status"></span>
    <button class="btn" id="keep-again" type="button" hidden>重新保存</button>
    <button class="btn" id="show-answer" type="button" hidden>查看答案</button>
    <button class="btn" id="show-paper-report" type="button" hidden>试卷报告</button>
    <button class="btn primary" id="show-report" type="button" hidden>成绩报告</button>
  </div>
  <div class="card mic-check" id="mic-check">
    <div class="card-title"><h2>麦克风检测</h2><span class="muted">开始考试前，请对着麦克风说一句话</span></div>
    <div class="mic-row">
      <button class="btn" id="mic-test" type="button">检测麦克风</button>
      <div class="progress level" id="mic-level"><span></span></div>
      <span class="muted" id="mic-status" role="status"></span>
      <span class="spacer"></span>
      <button class="btn primary" id="start" type="button" disabled>开始考试</button>
    </div>
  </div>
  <div class="test-body">
    <div class="card test-tree">
      <div class="card-title"><h2>试题</h2><span class="muted" id="item-count"></span></div>
      <div id="tree"></div>
      <p class="empty" id="no-items" hidden>暂无试题</p>
    </div>
    <div class="test-side">
      <div class="card">
        <div class="card-title"><h2>录音安排</h2><span class="muted" id="recording-count"></span></div>
        <table class="result-table schedule" id="schedule">
          <thead><tr><th class="no">序号</th><th>试题</th><th class="time">时间</th><th class="seconds">时长</th><th class="rec-score">得分</th></tr></thead>
          <tbody></tbody>
        </table>
        <p class="empty" id="no-recordings" hidden>本试卷没有需要录音的试题</p>
      </div>
      <div class="card">
        <div class="card-title"><h2>评价标准</h2></div>
        <p class="requirement" id="requirement"><TMPL_VAR REQUIREMENT ESCAPE=HTML></p>
        <div class="proposals" id="proposals"></div>
      </div>
<TMPL_IF OVERLAY_URL>
      <div class="card">
        <div class="card-title"><h2>考试说明</h2></div>
        <!-- The overlay came with the download: sandboxed, under the download's own origin. -->
        <iframe class="test-overlay" id="overlay" title="考试说明" sandbox="allow-scripts"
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
<div class="overlay" id="tip-dialog" hidden>
  <div class="card confirm" role="dialog" aria-modal="true" aria-labelledby="tip-title">
    <h2 id="tip-title">考试操作说明</h2>
    <ol class="exam-tip">
      <li>先检测麦克风，听到自己的声音有音量显示后再开始考试。</li>
      <li>开始后试卷按时间自动播放，到了录音时间会自动录音，请对着麦克风作答。</li>
      <li>每段录音结束后自动评分，全部完成后自动保存成绩。</li>
      <li>考试中途只允许退出一次。</li>
    </ol>
    <div class="confirm-actions"><button class="btn primary" id="tip-ok" type="button">我知道了</button></div>
  </div>
</div>
<div class="overlay" id="leave-dialog" hidden>
  <div class="card confirm" role="alertdialog" aria-modal="true" aria-labelledby="leave-text">
    <p id="leave-text"></p>
    <div class="confirm-actions">
      <button class="btn" id="leave-cancel" type="button">继续考试</button>
      <button class="btn primary" id="leave-ok" type="button">退出</button>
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
<script src="js/pages/pop_pqbk_level2.js"></script>
</body>
</html>
