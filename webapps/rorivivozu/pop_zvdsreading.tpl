<TMPL_INCLUDE NAME=zvdsreading.tpl>
