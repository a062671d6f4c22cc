<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>课文背诵</title>
<link rel="stylesheet" href="css/zav.css">
</head>
<body>
<TMPL_INCLUDE NAME=reading_frame.inc>
</body>
</html>
