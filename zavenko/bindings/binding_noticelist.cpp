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

// Both handlers build a server request from the runner's address and session key and turn its
// outcome into a reply. Listing succeeds only after the exchange, the result check and the parse;
// marking as read reports the first two. Without a runner both still answer, with a failure.
const char kNoticeList[] = "JsExt.NoticeList";
const char kReadNotice[] = "JsExt.ReadNotice";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kNoticeList, &MessageRouterDelegate::On_NoticeList);
    Accept(kReadNotice, {ValueType::kInt}, &MessageRouterDelegate::On_ReadNotice);
  }

 private:
  std::optional<ListValue> On_NoticeList(const RefPtr<Browser>&, const ListValue&) {
    bool ok = false;
    int count = 0;
    std::string text;
    if (ZavRunner* runner = ZavRunner::Get()) {
      GetNoticeListRequest request(runner->GetServerUrl());
      request.SetParams(static_cast<int64_t>(runner->GetSessionKey()));
      try {
        if (request.ExecuteGet() && request.IsResultOk()) {
          // Parse returns the count and fills the text; ok is set after it, so a throw cannot pass
          // for success.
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
    // All three positions are filled on failure too: false, 0 and an empty text.
    ListValue reply;
    reply.SetBool(0, ok);
    reply.SetInt(1, count);
    reply.SetString(2, text);
    return reply;
  }

  std::optional<ListValue> On_ReadNotice(const RefPtr<Browser>&, const ListValue& args) {
    bool ok = false;
    if (ZavRunner* runner = ZavRunner::Get()) {
      ReadNoticeRequest request(runner->GetServerUrl());
      // Reading the id needs no check here, because Accept registered a layout of one int.
      request.SetParams(static_cast<int64_t>(runner->GetSessionKey()), args.GetInt(0));
      ok = request.ExecuteGet() && request.IsResultOk();
    }
    return BoolReply(ok);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_noticelist
}  // namespace zavenko
