<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>卡通配音</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page dubbing-list" id="dub-list">
  <div class="page-head"><h1>卡通配音</h1></div>
<TMPL_INCLUDE NAME=dubbing_tabs.inc>
  <section class="card dub-group" data-group="1_3">
    <div class="card-title"><h2>一至三年级</h2></div>
    <div class="grid units">
<TMPL_LOOP UNIT_INFO_1_3><TMPL_INCLUDE NAME=dub_unit.inc></TMPL_LOOP>
    </div>
    <p class="empty" hidden>暂无配音</p>
  </section>
  <section class="card dub-group" data-group="4_6">
    <div class="card-title"><h2>四至六年级</h2></div>
    <div class="grid units">
<TMPL_LOOP UNIT_INFO_4_6><TMPL_INCLUDE NAME=dub_unit.inc></TMPL_LOOP>
    </div>
    <p class="empty" hidden>暂无配音</p>
  </section>
  <section class="card dub-group" data-group="7_9">
    <div class="card-title"><h2>七至九年级</h2></div>
    <div class="grid units">
<TMPL_LOOP UNIT_INFO_7_9><TMPL_INCLUDE NAME=dub_unit.inc></TMPL_LOOP>
    </div>
    <p class="empty" hidden>暂无配音</p>
  </section>
  <section class="card dub-group" data-group="10_12">
    <div class="card-title"><h2>高中</h2></div>
    <div class="grid units">
<TMPL_LOOP UNIT_INFO_10_12><TMPL_INCLUDE NAME=dub_unit.inc></TMPL_LOOP>
    </div>
    <p class="empty" hidden>暂无配音</p>
  </section>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/dub_list.js"></script>
</body>
</html>
