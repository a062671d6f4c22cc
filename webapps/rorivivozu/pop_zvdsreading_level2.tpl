<TMPL_INCLUDE NAME=zvdsreading_level2.tpl>
