// The online check. The dispatcher (UI) may delay the start on its own thread; the ping runs
// on FILE, which it blocks for at most the request's time-out.
#include "zavenko/bindings/binding_netonline.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/net/ping_request.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_netonline {
namespace {

using namespace handler_frame;

const char kNetOnline[] = "JsExt.NetOnline";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kNetOnline)) return false;
    const ListValue& args = m->args();
    engine::ThreadId here;
    if (args.GetSize() >= 1 && args.GetType(0) == ValueType::kInt && args.GetInt(0) > 0 &&
        CurrentThread(&here)) {
      const int delay = args.GetInt(0);
      RefPtr<ProcessMessage> later = ProcessMessage::Create(m->GetName());
      later->GetArgumentList()->SetInt(0, delay);
      RefPtr<MessageRouterDelegate> keep(this);
      engine::PostDelayedTask(
          here, [keep, browser, later] { keep->On_NetOnline(browser, later); }, delay);
      return true;
    }
    On_NetOnline(browser, m);
    return true;
  }

  void On_NetOnline(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    // The delay is not carried over: it was spent before the hop.
    if (!OnFileThread(this, &MessageRouterDelegate::On_NetOnline, browser, m, Carry::kNone)) return;
    ZavRunner* runner = ZavRunner::Get();
    bool online = false;
    if (runner) {
      runner->SetNetOnLine(false);
      PingRequest ping(runner->GetServerUrl());
      online = ping.ExecuteGet() && ping.CheckReply();
      runner->SetNetOnLine(online);
    }
    ListValue reply;
    reply.SetBool(0, online);
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_netonline
}  // namespace zavenko
