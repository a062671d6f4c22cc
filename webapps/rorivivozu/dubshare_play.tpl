<TMPL_INCLUDE NAME=dubshare_play.inc>
