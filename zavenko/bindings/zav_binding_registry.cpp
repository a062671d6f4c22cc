// The one place where the request-handler files' delegates are created. Each handler file
// adds its create call here when it is built, keeping this order (the files' topics):
//   audio, netonline, getversion, checkversion, getintegrationvalue, noticelist,
//   uzfdownload, wavupload, taskwavsave, ifcdownload, netlogin, netloginteacher,
//   syncbooklist, syncbooklistteacher, syncbookexerciselist, syncpartlist, syncevaluation,
//   syncfilmtracklist, synctestlist, synctesthistorylist, synctasklist, syncresultlist,
//   coteval, loadresultwavlist, hasuploadjobs, mixedmp3tomp4, showsysbtn, checklistenlib,
//   checklexiconlib, checkgrammarlib, activitylist, getmenu, sendexammessage,
//   exportexamrecord, recording, recordsave, getapply, speechevaluation,
//   stspeechevaluation.
// Until a file exists its requests are claimed by nobody, and the page gets no reply.
//
// The bridge's delegate set declares registerAllBindings and calls it once, when it is built
// (UI); the function lives here, beside the handler files, so that no bridge source names
// one of them.
#include "zavenko/bindings/binding_activitylist.h"
#include "zavenko/bindings/binding_audio.h"
#include "zavenko/bindings/binding_checkgrammarlib.h"
#include "zavenko/bindings/binding_checklexiconlib.h"
#include "zavenko/bindings/binding_checklistenlib.h"
#include "zavenko/bindings/binding_checkversion.h"
#include "zavenko/bindings/binding_coteval.h"
#include "zavenko/bindings/binding_exportexamrecord.h"
#include "zavenko/bindings/binding_getapply.h"
#include "zavenko/bindings/binding_getintegrationvalue.h"
#include "zavenko/bindings/binding_getmenu.h"
#include "zavenko/bindings/binding_getversion.h"
#include "zavenko/bindings/binding_hasuploadjobs.h"
#include "zavenko/bindings/binding_ifcdownload.h"
#include "zavenko/bindings/binding_loadresultwavlist.h"
#include "zavenko/bindings/binding_mixedmp3tomp4.h"
#include "zavenko/bindings/binding_netlogin.h"
#include "zavenko/bindings/binding_netloginteacher.h"
#include "zavenko/bindings/binding_netonline.h"
#include "zavenko/bindings/binding_noticelist.h"
#include "zavenko/bindings/binding_recording.h"
#include "zavenko/bindings/binding_recordsave.h"
#include "zavenko/bindings/binding_sendexammessage.h"
#include "zavenko/bindings/binding_showsysbtn.h"
#include "zavenko/bindings/binding_speechevaluation.h"
#include "zavenko/bindings/binding_stspeechevaluation.h"
#include "zavenko/bindings/binding_syncbookexerciselist.h"
#include "zavenko/bindings/binding_syncbooklist.h"
#include "zavenko/bindings/binding_syncbooklistteacher.h"
#include "zavenko/bindings/binding_syncevaluation.h"
#include "zavenko/bindings/binding_syncfilmtracklist.h"
#include "zavenko/bindings/binding_syncpartlist.h"
#include "zavenko/bindings/binding_syncresultlist.h"
#include "zavenko/bindings/binding_synctasklist.h"
#include "zavenko/bindings/binding_synctesthistorylist.h"
#include "zavenko/bindings/binding_synctestlist.h"
#include "zavenko/bindings/binding_taskwavsave.h"
#include "zavenko/bindings/binding_uzfdownload.h"
#include "zavenko/bindings/binding_wavupload.h"
#include "zavenko/bridge/zav_message_delegate_set.h"

namespace zavenko {

void registerAllBindings(MessageDelegateSet* set) {
  binding_audio::createBindingDelegates(set);
  binding_netonline::createBindingDelegates(set);
  binding_getversion::createBindingDelegates(set);
  binding_checkversion::createBindingDelegates(set);
  binding_getintegrationvalue::createBindingDelegates(set);
  binding_noticelist::createBindingDelegates(set);
  binding_uzfdownload::createBindingDelegates(set);
  binding_wavupload::createBindingDelegates(set);
  binding_taskwavsave::createBindingDelegates(set);
  binding_ifcdownload::createBindingDelegates(set);
  binding_netlogin::createBindingDelegates(set);
  binding_netloginteacher::createBindingDelegates(set);
  binding_syncbooklist::createBindingDelegates(set);
  binding_syncbooklistteacher::createBindingDelegates(set);
  binding_syncbookexerciselist::createBindingDelegates(set);
  binding_syncpartlist::createBindingDelegates(set);
  binding_syncevaluation::createBindingDelegates(set);
  binding_syncfilmtracklist::createBindingDelegates(set);
  binding_synctestlist::createBindingDelegates(set);
  binding_synctesthistorylist::createBindingDelegates(set);
  binding_synctasklist::createBindingDelegates(set);
  binding_syncresultlist::createBindingDelegates(set);
  binding_coteval::createBindingDelegates(set);
  binding_loadresultwavlist::createBindingDelegates(set);
  binding_hasuploadjobs::createBindingDelegates(set);
  binding_mixedmp3tomp4::createBindingDelegates(set);
  binding_showsysbtn::createBindingDelegates(set);
  binding_checklistenlib::createBindingDelegates(set);
  binding_checklexiconlib::createBindingDelegates(set);
  binding_checkgrammarlib::createBindingDelegates(set);
  binding_activitylist::createBindingDelegates(set);
  binding_getmenu::createBindingDelegates(set);
  binding_sendexammessage::createBindingDelegates(set);
  binding_exportexamrecord::createBindingDelegates(set);
  binding_recording::createBindingDelegates(set);
  binding_recordsave::createBindingDelegates(set);
  binding_getapply::createBindingDelegates(set);
  binding_speechevaluation::createBindingDelegates(set);
  binding_stspeechevaluation::createBindingDelegates(set);
}

}  // namespace zavenko
