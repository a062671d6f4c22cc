<TMPL_INCLUDE NAME=dictation_ifm.tpl>
