<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>页面加载失败</title>
<style>
  html, body { margin: 0; height: 100%; font-family: sans-serif; background: #f4f6f9; color: #333; }
  .bar { height: 40px; line-height: 40px; padding: 0 16px; background: #1f5fb8; color: #fff; }
  .box { margin: 60px auto 0; width: 80%; }
  .url, .text { word-break: break-all; }
  .code { color: #c0392b; }
  a { color: #1f5fb8; }
</style>
</head>
<body>
<div class="bar" data-app-region="drag">扎文柯教师端</div>
<div class="box" data-app-region="no-drag">
  <h2>页面加载失败</h2>
  <p>地址：<span class="url" id="failed-url"><TMPL_VAR FAILED_URL ESCAPE=HTML></span></p>
  <p>错误代码：<span class="code" id="error-code"><TMPL_VAR ERROR_CODE ESCAPE=HTML></span></p>
  <p>错误信息：<span class="text" id="error-text"><TMPL_VAR ERROR_TEXT ESCAPE=HTML></span></p>
</div>
</body>
</html>
