<TMPL_INCLUDE NAME=listenandsay_level2.tpl>
