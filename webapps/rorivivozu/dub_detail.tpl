<TMPL_INCLUDE NAME=pop_dubbing.tpl>
