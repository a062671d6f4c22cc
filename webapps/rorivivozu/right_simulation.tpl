<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>口语练习</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page tabbed" id="oral-home">
  <div class="card-title"><h1>口语练习</h1></div>
<TMPL_IF HAS_CONTENT>
  <nav class="kind-tabs" id="tabs" aria-label="口语练习" data-active="<TMPL_VAR URL_ACTIVED ESCAPE=HTML>">
    <a href="#" id="tab-mfld" class="<TMPL_VAR TD_CLASS_MFLD ESCAPE=HTML>" style="<TMPL_VAR TD_STYLE_MFLD ESCAPE=HTML>" data-list="partA_list" data-page="right_partA.tpl">模仿朗读</a>
    <a href="#" id="tab-jsby" class="<TMPL_VAR TD_CLASS_JSBY ESCAPE=HTML>" style="<TMPL_VAR TD_STYLE_JSBY ESCAPE=HTML>" data-list="partB_list" data-page="right_partB.tpl">角色扮演</a>
    <a href="#" id="tab-ktzw" class="<TMPL_VAR TD_CLASS_KTZW ESCAPE=HTML>" style="<TMPL_VAR TD_STYLE_KTZW ESCAPE=HTML>" data-list="partC_list" data-page="right_partC.tpl">口头作文</a>
    <a href="#" id="tab-mnks" class="<TMPL_VAR TD_CLASS_MNKS ESCAPE=HTML>" style="<TMPL_VAR TD_STYLE_MNKS ESCAPE=HTML>" data-list="simulation_list" data-page="simulation_list.tpl">模拟考试</a>
  </nav>
  <iframe class="tab-frame" id="frame" title="口语练习内容"></iframe>
  <div class="card empty" id="unavailable" hidden>暂未开放</div>
<TMPL_ELSE>
  <div class="card empty" id="empty">
<TMPL_IF MODULE_GRANTED>
    <p>暂无口语练习内容</p>
    <span class="muted">同步到模仿朗读、角色扮演、口头作文的单元或模拟考试后，会在这里列出</span>
<TMPL_ELSE>
    <p>您的账号尚未开通口语练习</p>
    <span class="muted">如需使用，请联系学校管理员开通</span>
</TMPL_IF>
  </div>
</TMPL_IF>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/oral_tabs.js"></script>
</body>
</html>
