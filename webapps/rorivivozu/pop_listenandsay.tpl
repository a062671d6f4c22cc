<TMPL_INCLUDE NAME=listenandsay.tpl>
