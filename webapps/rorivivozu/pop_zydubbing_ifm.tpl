<TMPL_INCLUDE NAME=pop_dubbing_ifm.tpl>
