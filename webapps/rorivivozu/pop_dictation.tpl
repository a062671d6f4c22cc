<TMPL_INCLUDE NAME=dictation.tpl>
