<TMPL_INCLUDE NAME=reading_level2.tpl>
