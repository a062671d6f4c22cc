<TMPL_INCLUDE NAME=recite_ifm.tpl>
