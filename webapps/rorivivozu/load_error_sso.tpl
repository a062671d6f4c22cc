<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>登录页面加载失败</title>
<link rel="stylesheet" href="/rorivivozu/css/zav.css">
<style>
  body { background: var(--card); }
  .load-error h1 { margin-bottom: var(--sp2); }
  .facts { margin: 0; display: grid; grid-template-columns: auto minmax(0, 1fr);
    gap: var(--sp1) var(--sp2); }
  .facts dd { margin: 0; min-width: 0; overflow-wrap: anywhere; }
  .facts dd.url { max-height: 8em; overflow: auto; }
</style>
</head>
<body>
<div class="page load-error" data-app-region="no-drag">
  <h1>登录页面加载失败</h1>
  <dl class="facts">
    <dt class="muted">地址</dt>
    <dd class="url" id="failed-url"><TMPL_VAR FAILED_URL ESCAPE=HTML></dd>
    <dt class="muted">错误代码</dt>
    <dd id="error-code"><TMPL_VAR ERROR_CODE ESCAPE=HTML></dd>
    <dt class="muted">错误信息</dt>
    <dd class="error-text" id="error-text"><TMPL_VAR ERROR_TEXT ESCAPE=HTML></dd>
  </dl>
</div>
</body>
</html>
