<TMPL_INCLUDE NAME=zvdsreading_level2_ifm.tpl>
