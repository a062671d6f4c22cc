<TMPL_INCLUDE NAME=reading.tpl>
