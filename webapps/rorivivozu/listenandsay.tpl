<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>听说训练</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body class="frame-page">
<div class="frame-head" id="outer" data-caller="<TMPL_VAR _CALLER_ ESCAPE=HTML>">
  <h1>听说训练</h1>
  <a class="btn" id="to-dictation" href="dictation.tpl?caller=<TMPL_VAR _CALLER_ ESCAPE=URL>&amp;unitId=<TMPL_VAR UNIT_ID ESCAPE=URL>&amp;unitType=<TMPL_VAR UNIT_TYPE ESCAPE=URL>&amp;objId=<TMPL_VAR OBJ_ID ESCAPE=URL>&amp;bookType=<TMPL_VAR BOOK_TYPE ESCAPE=URL>&amp;bookId=<TMPL_VAR BOOK_ID ESCAPE=URL>&amp;lessonId=<TMPL_VAR LESSON_ID ESCAPE=URL>&amp;evalState=<TMPL_VAR EVAL_STATE>&amp;integralType=<TMPL_VAR INTEGRAL_TYPE>">听写</a>
  <span class="spacer"></span>
  <label class="muted" for="playlists">加入播放列表</label>
  <select class="field small" id="playlists">
    <option value="">不加入</option>
<TMPL_LOOP PLAYLIST_INFO>
    <option value="<TMPL_VAR PLAYLIST_ID ESCAPE=HTML>"><TMPL_VAR PLAYLIST_NAME ESCAPE=HTML></option>
</TMPL_LOOP>
  </select>
  <span class="muted" id="playlist-message"></span>
</div>
<iframe class="frame-body" id="frame" title="单词"
  src="listenandsay_ifm.tpl?unitId=<TMPL_VAR UNIT_ID ESCAPE=URL>&amp;unitType=<TMPL_VAR UNIT_TYPE ESCAPE=URL>&amp;objId=<TMPL_VAR OBJ_ID ESCAPE=URL>&amp;bookType=<TMPL_VAR BOOK_TYPE ESCAPE=URL>&amp;bookId=<TMPL_VAR BOOK_ID ESCAPE=URL>&amp;lessonId=<TMPL_VAR LESSON_ID ESCAPE=URL>&amp;evalState=<TMPL_VAR EVAL_STATE>&amp;integralType=<TMPL_VAR INTEGRAL_TYPE>"></iframe>
<script src="js/zav.js"></script>
<script src="js/pages/listenandsay_keys.js"></script>
<script>
  // A recording the frame saved goes into the chosen play list.
  window.addEventListener('message', function(e) {
    if (e.origin !== location.origin || !e.data || e.data.kind !== 'zav-recording') return;
    var list = document.getElementById('playlists').value;
    if (!list) return;
    var ok = false;
    try {
      ok = app.AddWavToPlayList(list, Number(e.data.unitId), Number(e.data.unitType),
                                String(e.data.wav));
    } catch (err) { ok = false; }
    document.getElementById('playlist-message').textContent = ok ? '已加入' : '加入失败';
  });
</script>
</body>
</html>
