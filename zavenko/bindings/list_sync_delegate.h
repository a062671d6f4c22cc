// The request frame of the list syncs that walk their pages as file-thread tasks
// (staged_list_sync.h): the request's name is claimed (also with "#" and a key) whatever its
// arguments, which are never read; the work moves to FILE and starts the walk there, and
// [bool] is sent under the message's full name once the walk has ended. Between the start
// and that answer, the file thread serves every other request.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "zavenko/bindings/handler_frame.h"

namespace zavenko {

// Told once, on FILE, whether the list was stored whole.
using ListSyncDone = std::function<void(bool stored)>;

// `Delegate` derives from ListSyncDelegate<Delegate> and names its request and its work.
template <class Delegate>
class ListSyncDelegate : public BrowserMessageDelegate {
 public:
  using Work = void (Delegate::*)(ListSyncDone done);

  ListSyncDelegate(const char* request, Work work) : request_(request), work_(work) {}

  bool OnProcessMessageReceived(handler_frame::RefPtr<handler_frame::Browser> browser,
                                handler_frame::RefPtr<handler_frame::ProcessMessage> m) final {
    if (!m || !handler_frame::Claims(m->GetName(), request_)) return false;
    Run(browser, m);
    return true;
  }

 private:
  void Run(handler_frame::RefPtr<handler_frame::Browser> browser,
           handler_frame::RefPtr<handler_frame::ProcessMessage> m) {
    if (!handler_frame::OnFileThread(this, &ListSyncDelegate::Run, browser, m,
                                     handler_frame::Carry::kNone))
      return;
    const std::string name = m->GetName();
    (static_cast<Delegate*>(this)->*work_)([browser, name](bool stored) {
      handler_frame::Reply(browser, name, handler_frame::BoolReply(stored));
    });
  }

  const char* const request_;
  const Work work_;
};

}  // namespace zavenko
