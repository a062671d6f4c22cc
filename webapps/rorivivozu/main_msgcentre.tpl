<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>消息中心</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page" id="messages">
  <div class="card">
    <div class="card-title">
      <h2>消息中心</h2>
      <span class="muted" id="unread" role="status"></span>
    </div>
    <TMPL_IF NOTICE_LIST>
    <ul class="notices" id="notice-list">
<TMPL_LOOP NOTICE_LIST>
      <li class="notice<TMPL_IF IS_READ> read<TMPL_ELSE> unread</TMPL_IF><TMPL_IF IS_OPEN> open</TMPL_IF>" data-id="<TMPL_VAR NOTICE_ID>">
        <button class="notice-head" type="button" aria-expanded="<TMPL_IF IS_OPEN>true<TMPL_ELSE>false</TMPL_IF>">
          <span class="dot" aria-hidden="true"></span>
          <span class="notice-title one-line" title="<TMPL_VAR TITLE ESCAPE=HTML>"><TMPL_VAR TITLE ESCAPE=HTML></span>
          <span class="notice-time muted"><TMPL_VAR SEND_TIME ESCAPE=HTML></span>
        </button>
        <div class="notice-body"<TMPL_UNLESS IS_OPEN> hidden</TMPL_UNLESS>>
          <div class="notice-text"><TMPL_VAR CONTENT ESCAPE=HTML></div>
          <p class="error-text notice-error" hidden></p>
        </div>
      </li>
</TMPL_LOOP>
    </ul>
    <TMPL_ELSE>
    <div class="empty" id="no-notices">暂无消息</div>
    </TMPL_IF>
  </div>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/main_msgcentre.js"></script>
</body>
</html>
