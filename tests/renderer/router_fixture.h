// Both halves of the query router wired together over the layer's test double: messages
// that one half sends are handed to the other by Pump(), on the thread each half expects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/testing/test_layer.h"
#include "tests/renderer/js_test_page.h"
#include "zavenko/bridge/zav_message_router.h"

namespace zavenko {
namespace testing {

using engine::RefPtr;
using engine::ThreadId;
using engine::testing::TestBrowser;

// Takes every query and keeps its callback; records cancellations.
class RecordingQueryHandler : public MessageRouterBrowserSide::Handler {
 public:
  struct Query {
    int64_t id;
    std::string request;
    std::string parameters;
    bool persistent;
    bool has_frame;
    RefPtr<MessageRouterBrowserSide::Callback> callback;
  };
  bool OnQuery(RefPtr<engine::Browser> browser, RefPtr<engine::Frame> frame, int64_t query_id,
               const std::string& request, bool persistent, const std::string& parameters,
               RefPtr<MessageRouterBrowserSide::Callback> callback) override {
    if (!take) return false;
    queries.push_back({query_id, request, parameters, persistent, frame != nullptr, callback});
    if (answer_at_once) callback->Success("at once");
    return true;
  }
  void OnQueryCanceled(RefPtr<engine::Browser>, RefPtr<engine::Frame>, int64_t query_id) override {
    canceled.push_back(query_id);
  }
  bool take = true;
  bool answer_at_once = false;
  std::vector<Query> queries;
  std::vector<int64_t> canceled;
};

class RouterFixture {
 public:
  RouterFixture()
      : renderer_view(new TestBrowser(7)),
        browser_view(new TestBrowser(7)),
        renderer(MessageRouterRendererSide::Create(MessageRouterConfig())),
        browser(MessageRouterBrowserSide::Create(MessageRouterConfig())) {
    tasks.SetCurrentThread(ThreadId::RENDERER);
    page = NewPage(renderer_view->GetMainFrame());
  }

  std::unique_ptr<JsTestPage> NewPage(RefPtr<engine::Frame> frame) {
    tasks.SetCurrentThread(ThreadId::RENDERER);
    std::unique_ptr<JsTestPage> p(new JsTestPage(renderer_view.get(), frame));
    renderer->OnContextCreated(RefPtr<engine::Browser>(renderer_view.get()), frame, p->context());
    p->Run(
        "this.log=[];this.ok=function(r){log.push('ok:'+r)};"
        "this.fail=function(c,m){log.push('fail:'+c+':'+m)};");
    return p;
  }

  void Release(JsTestPage* p) {
    tasks.SetCurrentThread(ThreadId::RENDERER);
    renderer->OnContextReleased(RefPtr<engine::Browser>(renderer_view.get()),
                                p->context()->GetFrame(), p->context());
    p->Release();
  }

  // Moves messages both ways and runs the posted tasks until everything is quiet.
  void Pump() {
    for (int round = 0; round < 50; ++round) {
      bool moved = false;
      auto up = renderer_view->sent();
      renderer_view->ClearSent();
      tasks.SetCurrentThread(ThreadId::UI);
      for (auto& m : up) {
        to_browser.push_back(m);
        browser->OnProcessMessageReceived(RefPtr<engine::Browser>(browser_view.get()), m);
        moved = true;
      }
      if (tasks.RunPending(ThreadId::UI) > 0) moved = true;
      auto down = browser_view->sent();
      browser_view->ClearSent();
      tasks.SetCurrentThread(ThreadId::RENDERER);
      for (auto& m : down) {
        to_renderer.push_back(m);
        renderer->OnProcessMessageReceived(RefPtr<engine::Browser>(renderer_view.get()), m);
        moved = true;
      }
      if (tasks.RunPending(ThreadId::RENDERER) > 0) moved = true;
      if (!moved) break;
    }
    tasks.SetCurrentThread(ThreadId::RENDERER);
  }

  std::vector<std::string> Names(const std::vector<RefPtr<engine::ProcessMessage>>& ms) {
    std::vector<std::string> names;
    for (auto& m : ms) names.push_back(m->GetName());
    return names;
  }

  engine::testing::TestTaskBackend tasks;
  RefPtr<TestBrowser> renderer_view;
  RefPtr<TestBrowser> browser_view;
  RefPtr<MessageRouterRendererSide> renderer;
  RefPtr<MessageRouterBrowserSide> browser;
  std::unique_ptr<JsTestPage> page;
  std::vector<RefPtr<engine::ProcessMessage>> to_browser;
  std::vector<RefPtr<engine::ProcessMessage>> to_renderer;
};

}  // namespace testing
}  // namespace zavenko
