// Dispatchers on UI; the exchanges and the merge into the user's database run on FILE.
#include "zavenko/bindings/binding_noticelist.h"

#include <exception>
#include <string>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/net/notice_points_requests.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_noticelist {
namespace {

using namespace handler_frame;

const char kNoticeList[] = "JsExt.NoticeList";
const char kReadNotice[] = "JsExt.ReadNotice";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m) return false;
    if (Claims(m->GetName(), kNoticeList)) {
      On_NoticeList(browser, m);
    } else if (Claims(m->GetName(), kReadNotice)) {
      On_ReadNotice(browser, m);
    } else {
      return false;
    }
    return true;
  }

  void On_NoticeList(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_NoticeList, browser, m, Carry::kNone))
      return;
    bool ok = false;
    int count = 0;
    std::string text;
    if (ZavRunner* runner = ZavRunner::Get()) {
      GetNoticeListRequest request(runner->GetServerUrl());
      request.SetParams(static_cast<int64_t>(runner->GetSessionKey()));
      try {
        if (request.ExecuteGet() && request.IsResultOk()) {
          count = request.Parse(&text);
          ok = true;
        }
      } catch (const std::exception&) {
        // The merge was rolled back: nothing was stored, so nothing is reported.
        ok = false;
        count = 0;
        text.clear();
      }
    }
    ListValue reply;
    reply.SetBool(0, ok);
    reply.SetInt(1, count);
    reply.SetString(2, text);
    Reply(browser, m->GetName(), reply);
  }

  void On_ReadNotice(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!HasLayout(m->args(), {ValueType::kInt})) return;
    if (!OnFileThread(this, &MessageRouterDelegate::On_ReadNotice, browser, m, Carry::kArguments))
      return;
    bool ok = false;
    if (ZavRunner* runner = ZavRunner::Get()) {
      ReadNoticeRequest request(runner->GetServerUrl());
      request.SetParams(static_cast<int64_t>(runner->GetSessionKey()), m->args().GetInt(0));
      ok = request.ExecuteGet() && request.IsResultOk();
    }
    ListValue reply;
    reply.SetBool(0, ok);
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_noticelist
}  // namespace zavenko
