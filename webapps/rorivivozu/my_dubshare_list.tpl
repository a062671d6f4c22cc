<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>我的分享</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page dubbing-list" id="dubshare" data-list="my_dubshare_list" data-ref-unit-id="<TMPL_VAR REF_UNITID>">
  <div class="page-head"><h1>卡通配音</h1></div>
<TMPL_INCLUDE NAME=dubbing_tabs.inc>
  <div class="card">
    <div class="card-title">
      <label class="dub-filter">配音片段
        <select class="field" id="unit-filter">
          <option value="0">全部</option>
<TMPL_LOOP OPTION_INFO>          <option value="<TMPL_VAR OP_UNIT_ID>"><TMPL_VAR OP_UNIT_NAME ESCAPE=HTML></option>
</TMPL_LOOP>        </select>
      </label>
      <span class="dub-refresh">
        <span class="error-text" id="refresh-error"></span>
        <span class="muted" id="record-count">共 <TMPL_IF RECORD_COUNT><TMPL_VAR RECORD_COUNT><TMPL_ELSE>0</TMPL_IF> 条</span>
        <button class="btn" id="refresh" type="button">刷新</button>
      </span>
    </div>
    <table class="result-table dubshare-table" id="rows">
      <thead><tr><th>配音片段</th><th class="dub-author">署名</th><th class="action">操作</th></tr></thead>
      <tbody>
<TMPL_LOOP UNIT_INFO>
      <tr class="dubshare-row <TMPL_VAR UNIT_ZIP_STATUS>" data-unit-id="<TMPL_VAR UNIT_ID>" data-row-id="<TMPL_VAR REC_ID>"
          data-file="<TMPL_VAR DUBBING_MP3FILE ESCAPE=HTML>" data-title="<TMPL_VAR B64_UNIT_NAME_PSEUDO ESCAPE=HTML>"
          data-public-type="<TMPL_VAR PUBLIC_TYPE>" data-public-name="<TMPL_VAR PUBLIC_NAME ESCAPE=HTML>">
<TMPL_INCLUDE NAME=dubshare_row.inc>
        <td class="action">
          <button class="btn share <TMPL_VAR CSS_SHARE_BTN>" type="button"></button>
          <button class="btn primary play" type="button">播放</button>
          <span class="error-text"></span>
        </td>
      </tr>
</TMPL_LOOP>
      </tbody>
    </table>
    <div class="empty" id="empty" hidden>还没有配音<p>在配音列表里完成一段配音并分享，它就会列在这里。</p></div>
  </div>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/dubshare_lists.js"></script>
</body>
</html>
