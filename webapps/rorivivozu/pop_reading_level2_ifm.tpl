<TMPL_INCLUDE NAME=reading_level2_ifm.tpl>
