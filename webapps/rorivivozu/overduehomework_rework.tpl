<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>补做作业</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page homework-list" id="homework" data-list="rework" data-chosen-task="<TMPL_VAR TASKID_0>">
<TMPL_INCLUDE NAME=homework_head.inc>
  <div class="card">
    <TMPL_IF HOMEWORK_INFO>
    <table class="result-table hw-table" id="tasks">
      <thead><tr><th class="no">序号</th><th>作业内容</th><th class="time">截止时间</th><th class="unit-points">首单元得分</th><th class="points">得分</th><th class="action">操作</th></tr></thead>
      <tbody>
<TMPL_LOOP HOMEWORK_INFO>
        <tr class="hw-task" data-task-id="<TMPL_VAR HW_TASK_ID>">
          <td class="no muted"><TMPL_VAR HW_ID></td>
          <td><span class="one-line hw-content" title="<TMPL_VAR HW_CONTENT ESCAPE=HTML>"><TMPL_IF HW_CONTENT><TMPL_VAR HW_CONTENT ESCAPE=HTML><TMPL_ELSE>（没有单元）</TMPL_IF></span></td>
          <td class="time muted"><TMPL_VAR HW_E_TIME ESCAPE=HTML></td>
          <td class="unit-points"><TMPL_VAR HW_UNIT_SCORE ESCAPE=HTML></td>
          <td class="points"><span class="result-score" data-score="<TMPL_VAR HW_SUM_SCORE ESCAPE=HTML>"><TMPL_VAR HW_SUM_SCORE ESCAPE=HTML></span></td>
          <td class="action"><a class="btn<TMPL_IF HW_REWORD> primary</TMPL_IF> open-task" href="homework_detail.tpl?taskId=<TMPL_VAR HW_TASK_ID>"><TMPL_IF HW_REWORD>去补做<TMPL_ELSE>详情</TMPL_IF></a></td>
        </tr>
</TMPL_LOOP>
      </tbody>
    </table>
    <TMPL_ELSE>
    <div class="empty" id="empty">暂无需要补做的作业</div>
    </TMPL_IF>
  </div>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/homework_lists.js"></script>
</body>
</html>
