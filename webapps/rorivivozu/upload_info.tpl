<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>上传信息</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="uploads">
  <div class="card">
    <div class="card-title">
      <h2>上传信息</h2>
      <button class="btn primary" id="retry" type="button">重新上传</button>
    </div>
    <p class="muted" id="status" role="status"></p>
    <div class="upload-line">
      <span id="recording-text">录音：正在查询…</span>
      <div class="progress" id="recording-progress" hidden><span id="recording-bar"></span></div>
    </div>
  </div>
  <div class="card">
    <div class="card-title"><h2>待上传成绩</h2><span class="muted" id="waiting-count"></span></div>
    <TMPL_IF READ_FAILED><p class="error-text" id="read-failed">待上传成绩读取失败</p></TMPL_IF>
    <TMPL_IF WAITING_INFO>
    <table class="result-table" id="waiting-list">
      <thead><tr><th class="no">序号</th><th>练习</th><th>内容</th><th class="time">时间</th><th class="points">得分</th><th class="state">状态</th></tr></thead>
      <tbody>
<TMPL_LOOP WAITING_INFO>
        <tr class="waiting<TMPL_IF RESULT_REFUSED> refused</TMPL_IF>"><td class="no muted"><TMPL_VAR RESULT_NO></td><td><span class="one-line result-unit" title="<TMPL_VAR RESULT_UNIT ESCAPE=HTML>"><TMPL_IF RESULT_IS_TASK>[作业] </TMPL_IF><TMPL_VAR RESULT_UNIT ESCAPE=HTML></span></td><td><span class="clamp result-content" title="<TMPL_VAR RESULT_CONTENT ESCAPE=HTML>"><TMPL_VAR RESULT_CONTENT ESCAPE=HTML></span></td><td class="time muted"><TMPL_VAR RESULT_DATE ESCAPE=HTML></td><td class="points"><span class="result-score" data-score="<TMPL_VAR RESULT_SCORE>"><TMPL_VAR RESULT_SCORE></span></td><td class="state"><TMPL_IF RESULT_REFUSED><span class="error-text">服务器未接受</span><TMPL_ELSE><span class="muted">等待上传</span></TMPL_IF></td></tr>
</TMPL_LOOP>
      </tbody>
    </table>
    <TMPL_ELSE>
    <div class="empty" id="no-waiting">暂无待上传的成绩</div>
    </TMPL_IF>
  </div>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/upload_info.js"></script>
</body>
</html>
