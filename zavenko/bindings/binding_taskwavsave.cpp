// The request that prepares a result's recordings for upload. Dispatch on UI; the MP3 files
// are made on FILE, where the reply is sent.
#include "zavenko/bindings/binding_taskwavsave.h"

#include <string>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace binding_taskwavsave {
namespace {

using namespace handler_frame;

const char kTaskWavSave[] = "JsExt.TaskWavSave";

void answer(const RefPtr<Browser>& browser, const std::string& name, bool result) {
  ListValue reply;
  reply.SetBool(0, result);
  Reply(browser, name, reply);
}

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kTaskWavSave)) return false;
    On_TaskWavSave(browser, m);
    return true;
  }

  void On_TaskWavSave(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    // A request of the wrong layout is answered false at once: the page waits for its answer.
    const ListValue& a = m->args();
    if (!HasLayout(a, {ValueType::kString, ValueType::kInt, ValueType::kString})) {
      answer(browser, m->GetName(), false);
      return;
    }
    if (!OnFileThread(this, &MessageRouterDelegate::On_TaskWavSave, browser, m, Carry::kArguments))
      return;
    bool result = false;
    ZavRunner* runner = ZavRunner::Get();
    // The UUID names the folder that is emptied and refilled, and the files are named after
    // the signed-in user: anything else is refused before the disk is touched.
    if (runner && IsUuidText(a.GetString(0)) && a.GetInt(1) > 0 &&
        a.GetInt(1) == runner->GetCurUserId()) {
      result = runner->TaskWavSave(a.GetString(0), a.GetInt(1), a.GetString(2));
    }
    answer(browser, m->GetName(), result);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_taskwavsave
}  // namespace zavenko
