<TMPL_INCLUDE NAME=listenandsay_ifm.tpl>
