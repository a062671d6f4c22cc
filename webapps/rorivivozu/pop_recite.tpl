<TMPL_INCLUDE NAME=recite.tpl>
