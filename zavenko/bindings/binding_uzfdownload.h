// "JsExt.UzfDownload" (exact name): a page's unit, library or file download.
//
// Arguments [unitType: int, unitId: int, remotePath: text] or the same with [paras_ext:
// text]; any other layout is claimed and dropped without a reply. The request only queues a
// job on the unit-download pool (UI thread, nothing blocks); the job (unit_download.h) sends
// progress, "100", perhaps "1000", then "ZAV_OK" or "ZAV_ERROR", all as [unitType, unitId,
// status] under the request's name. A job the pool refuses answers "ZAV_ERROR" at once.
#pragma once

#include "engine/browser.h"
#include "engine/process_message.h"
#include "engine/ref_counted.h"

namespace zavenko {

class MessageDelegateSet;

namespace binding_uzfdownload {
void createBindingDelegates(MessageDelegateSet* set);

void On_UzfDownload(engine::RefPtr<engine::Browser> browser,
                    engine::RefPtr<engine::ProcessMessage> message);
}  // namespace binding_uzfdownload

}  // namespace zavenko
