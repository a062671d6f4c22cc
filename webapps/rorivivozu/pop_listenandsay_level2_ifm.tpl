<TMPL_INCLUDE NAME=listenandsay_level2_ifm.tpl>
