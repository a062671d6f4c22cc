<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>已过期作业</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<div class="page homework-list" id="homework" data-list="overdue">
<TMPL_INCLUDE NAME=homework_head.inc>
  <div class="card">
    <TMPL_IF HOMEWORK_INFO>
    <table class="result-table hw-table" id="tasks">
      <thead><tr><th class="no">序号</th><th>作业内容</th><th class="time">截止时间</th><th class="remark">评语</th><th class="points">得分</th><th class="action">操作</th></tr></thead>
      <tbody>
<TMPL_LOOP HOMEWORK_INFO>
        <tr class="hw-task" data-task-id="<TMPL_VAR HW_TASK_ID>">
          <td class="no muted"><TMPL_VAR HW_ID></td>
          <td><TMPL_IF HW_CONTENT><ul class="hw-units"><TMPL_LOOP HOME_WORK_SUB_INFO><li><span class="one-line hw-content" title="<TMPL_VAR HW_SUB_CONTENT ESCAPE=HTML>"><TMPL_VAR HW_SUB_CONTENT ESCAPE=HTML></span><span class="hw-unit-score"><TMPL_VAR HW_SUB_UNIT_SCORE ESCAPE=HTML></span></li></TMPL_LOOP></ul><TMPL_ELSE><span class="muted">（没有单元）</span></TMPL_IF></td>
          <td class="time muted"><TMPL_VAR HW_E_TIME ESCAPE=HTML></td>
          <td><span class="clamp hw-remark"><TMPL_VAR HW_COMMENT></span></td>
          <td class="points"><span class="result-score" data-score="<TMPL_VAR HW_SUM_SCORE ESCAPE=HTML>"><TMPL_VAR HW_SUM_SCORE ESCAPE=HTML></span></td>
          <td class="action"><TMPL_IF HW_REWORD><a class="btn primary" href="overduehomework_rework.tpl?taskId=<TMPL_VAR HW_TASK_ID>">补做</a><TMPL_ELSE><a class="btn open-task" href="homework_detail.tpl?taskId=<TMPL_VAR HW_TASK_ID>">详情</a></TMPL_IF></td>
        </tr>
</TMPL_LOOP>
      </tbody>
    </table>
    <TMPL_ELSE>
    <div class="empty" id="empty">暂无已过期的作业</div>
    </TMPL_IF>
  </div>
</div>
<script src="js/zav.js"></script>
<script src="js/pages/homework_lists.js"></script>
</body>
</html>
