<TMPL_INCLUDE NAME=dictation_level2.tpl>
