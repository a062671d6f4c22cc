<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>页面无法显示</title>
<link rel="stylesheet" href="/rorivivozu/css/zav.css">
<style>
  body { display: flex; flex-direction: column; }
  .drag-strip { height: var(--sp3); flex: none; }
  .load-error { flex: 1; align-items: center; overflow: auto; }
  .load-error .card { width: 100%; max-width: 40em; padding: var(--sp3); }
  .load-error h1 { margin-bottom: var(--sp2); }
  .facts { margin: 0; display: grid; grid-template-columns: auto minmax(0, 1fr);
    gap: var(--sp1) var(--sp2); }
  .facts dd { margin: 0; min-width: 0; overflow-wrap: anywhere; }
  .facts dd.url { max-height: 8em; overflow: auto; }
  /* A page the program has not got (-6) is one this version does not offer. */
  .missing-heading, body[data-error-code="-6"] .failed-heading { display: none; }
  body[data-error-code="-6"] .missing-heading { display: block; }
</style>
</head>
<body data-error-code="<TMPL_VAR ERROR_CODE ESCAPE=HTML>">
<div class="drag-strip" data-app-region="drag"></div>
<div class="page load-error" data-app-region="no-drag">
  <div class="card">
    <h1 class="missing-heading">页面暂未提供</h1>
    <h1 class="failed-heading">页面加载失败</h1>
    <dl class="facts">
      <dt class="muted">地址</dt>
      <dd class="url" id="failed-url"><TMPL_VAR FAILED_URL ESCAPE=HTML></dd>
      <dt class="muted">错误代码</dt>
      <dd id="error-code"><TMPL_VAR ERROR_CODE ESCAPE=HTML></dd>
      <dt class="muted">错误信息</dt>
      <dd class="error-text" id="error-text"><TMPL_VAR ERROR_TEXT ESCAPE=HTML></dd>
    </dl>
  </div>
</div>
</body>
</html>
