<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>今日作业</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page homework-list" id="homework" data-list="today" data-first-task="<TMPL_VAR TASKID_0>">
<TMPL_INCLUDE NAME=homework_head.inc>
  <div class="card">
    <TMPL_IF HOMEWORK_INFO>
    <table class="result-table hw-table" id="tasks">
      <thead><tr><th class="no">序号</th><th>作业内容</th><th class="time">开始时间</th><th class="time">截止时间</th><th class="action">操作</th></tr></thead>
      <tbody>
<TMPL_LOOP HOMEWORK_INFO>
        <tr class="hw-task" data-task-id="<TMPL_VAR HW_TASK_ID>">
          <td class="no muted"><TMPL_VAR HW_ID></td>
          <td><span class="one-line hw-content" title="<TMPL_VAR HW_CONTENT ESCAPE=HTML>"><TMPL_IF HW_CONTENT><TMPL_VAR HW_CONTENT ESCAPE=HTML><TMPL_ELSE>（没有单元）</TMPL_IF></span><TMPL_IF HW_SIZE><span class="muted">共 <TMPL_VAR HW_SIZE> 个单元</span></TMPL_IF></td>
          <td class="time muted"><TMPL_VAR HW_F_TIME ESCAPE=HTML></td>
          <td class="time muted"><TMPL_VAR HW_E_TIME ESCAPE=HTML></td>
          <td class="action"><a class="btn primary open-task" href="homework_detail.tpl?taskId=<TMPL_VAR HW_TASK_ID>">做作业</a></td>
        </tr>
</TMPL_LOOP>
      </tbody>
    </table>
    <TMPL_ELSE>
    <div class="empty" id="empty">今天没有要完成的作业</div>
    </TMPL_IF>
  </div>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/homework_lists.js"></script>
</body>
</html>
