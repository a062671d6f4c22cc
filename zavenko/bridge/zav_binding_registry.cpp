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
#include "zavenko/bindings/binding_audio.h"
#include "zavenko/bindings/binding_coteval.h"
#include "zavenko/bindings/binding_mixedmp3tomp4.h"
#include "zavenko/bindings/binding_recording.h"
#include "zavenko/bindings/binding_recordsave.h"
#include "zavenko/bindings/binding_speechevaluation.h"
#include "zavenko/bindings/binding_stspeechevaluation.h"
#include "zavenko/bridge/zav_message_delegate_set.h"

namespace zavenko {

void registerAllBindings(MessageDelegateSet* set) {
  binding_audio::createBindingDelegates(set);
  binding_coteval::createBindingDelegates(set);
  binding_mixedmp3tomp4::createBindingDelegates(set);
  binding_recording::createBindingDelegates(set);
  binding_recordsave::createBindingDelegates(set);
  binding_speechevaluation::createBindingDelegates(set);
  binding_stspeechevaluation::createBindingDelegates(set);
}

}  // namespace zavenko
