<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>登录页面加载失败</title>
<style>
  html, body { margin: 0; font-family: sans-serif; background: #fff; color: #333; }
  .box { padding: 24px; }
  .url, .text { word-break: break-all; }
  .code { color: #c0392b; }
</style>
</head>
<body>
<div class="box" data-app-region="no-drag">
  <h3>登录页面加载失败</h3>
  <p>地址：<span class="url" id="failed-url"><TMPL_VAR FAILED_URL ESCAPE=HTML></span></p>
  <p>错误代码：<span class="code" id="error-code"><TMPL_VAR ERROR_CODE ESCAPE=HTML></span></p>
  <p>错误信息：<span class="text" id="error-text"><TMPL_VAR ERROR_TEXT ESCAPE=HTML></span></p>
</div>
</body>
</html>
