<TMPL_INCLUDE NAME=reading_ifm.tpl>
