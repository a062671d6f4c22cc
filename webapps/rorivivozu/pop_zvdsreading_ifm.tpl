<TMPL_INCLUDE NAME=zvdsreading_ifm.tpl>
