// The request that prepares a result's recordings for upload. Requests arrive on UI and move
// to FILE, where the MP3 files are made and the reply is sent.
#include "zavenko/bindings/binding_taskwavsave.h"

#include <string>

#include "engine/process_message.h"
#include "engine/thread.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/runner/zav_records_upload_names.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {

using engine::Browser;
using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;
using engine::ValueType;

namespace binding_taskwavsave {
namespace {

const char kTaskWavSave[] = "JsExt.TaskWavSave";

bool has_request_shape(const ListValue& a) {
  return a.GetSize() == 3 && a.GetType(0) == ValueType::kString &&
         a.GetType(1) == ValueType::kInt && a.GetType(2) == ValueType::kString;
}

void answer(const RefPtr<Browser>& browser, const std::string& name, bool result) {
  if (!browser) return;
  RefPtr<ProcessMessage> m = ProcessMessage::Create(name);
  m->GetArgumentList()->SetBool(0, result);
  browser->SendProcessMessage(m);
}

class TaskWavSaveDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !ClaimsRequest(m->GetName(), kTaskWavSave, false)) return false;
    On_TaskWavSave(browser, m);
    return true;
  }

 private:
  static void On_TaskWavSave(const RefPtr<Browser>& browser, const RefPtr<ProcessMessage>& m) {
    if (!engine::CurrentlyOn(engine::ThreadId::FILE) && has_request_shape(m->args())) {
      RefPtr<ProcessMessage> copy = m->Copy();
      engine::PostTask(engine::ThreadId::FILE, [browser, copy] { On_TaskWavSave(browser, copy); });
      return;
    }
    const ListValue& a = m->args();
    bool result = false;
    ZavRunner* runner = ZavRunner::Get();
    // The UUID names the folder that is emptied and refilled, and the files are named after
    // the signed-in user: anything else is refused before the disk is touched.
    if (runner && has_request_shape(a) && uploads::IsUuidName(a.GetString(0)) && a.GetInt(1) > 0 &&
        a.GetInt(1) == runner->GetCurUserId()) {
      result = runner->TaskWavSave(a.GetString(0), a.GetInt(1), a.GetString(2));
    }
    answer(browser, m->GetName(), result);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new TaskWavSaveDelegate()));
}

}  // namespace binding_taskwavsave
}  // namespace zavenko
