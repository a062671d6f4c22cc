// The browser-process end of the pages' "zavQuery" calls: one handler of the query router
// that takes the program's own requests by exact name, reads their arguments from the
// "parameters" JSON object and answers each query exactly once.
//
// Threads: OnQuery runs on UI. Window changes are posted to UI and answered first; the
// requests that wait on the network or an encoder run in order on FILE and answer from
// there (the router's callback moves itself back to UI).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/process_message.h"
#include "engine/window.h"
#include "zavenko/bridge/zav_message_router.h"

namespace zavenko {

// Shows a browser's window in a state. The shell passes its root window's own, which tells a
// requested maximise from one the desktop makes; empty: the engine's ShowWindow.
using WindowShower = std::function<void(engine::RefPtr<engine::Browser>, engine::ShowState)>;

class QueryMessageHandler : public MessageRouterBrowserSide::Handler {
 public:
  explicit QueryMessageHandler(WindowShower shower = WindowShower());
  ~QueryMessageHandler() override;

  bool OnQuery(engine::RefPtr<engine::Browser> browser, engine::RefPtr<engine::Frame> frame,
               int64_t query_id, const std::string& request, bool persistent,
               const std::string& parameters,
               engine::RefPtr<MessageRouterBrowserSide::Callback> callback) override;
  void OnQueryCanceled(engine::RefPtr<engine::Browser> browser, engine::RefPtr<engine::Frame> frame,
                       int64_t query_id) override;

 private:
  const WindowShower shower_;
};

using QueryHandlerSet = std::vector<std::unique_ptr<MessageRouterBrowserSide::Handler>>;

// Adds one new dispatcher to `handlers`.
void CreateQueryMessageHandlers(QueryHandlerSet* handlers, WindowShower shower = WindowShower());

// Moves and shrinks `window` (given relative to the display's origin) into `display`.
void FitRectIntoDisplay(const engine::Rect& display, engine::Rect* window);

// The window operations behind "Window.Minimize", "Window.Normal" and "Window.Maximized".
// UI thread.
enum class WindowCommand { kMinimize, kNormal, kMaximize };
void ApplyWindowShowState(engine::RefPtr<engine::Browser> browser, WindowCommand command,
                          const WindowShower& shower);

// The renderer's window messages of the natives `setWndMin` and `setWndDestroy`, which do
// what "Window.Minimize" and "Window.Destroy" do. True when `message` is one of them; it is
// then claimed even where it is refused, which it is unless the browser shows a page of the
// program in its main frame. UI thread.
bool HandleWindowMessage(engine::RefPtr<engine::Browser> browser,
                         engine::RefPtr<engine::ProcessMessage> message,
                         const WindowShower& shower);

}  // namespace zavenko
