// Query router, focus report and the clean-up of a released context's transfer callbacks.
#include "renderer/client_renderer.h"

#include "zavenko/runner/zav_runner.h"

namespace zavenko {

using engine::Browser;
using engine::Frame;
using engine::JsContext;
using engine::JsValue;
using engine::ProcessMessage;
using engine::RefPtr;

namespace {

// Holds only the answer that the page's script gave at the moment of the focus event, not a
// reference to the element. An element that becomes editable while it keeps the focus therefore
// does not change this node.
class FixedNode : public DomNode {
 public:
  explicit FixedNode(bool editable) : editable_(editable) {}
  bool IsEditable() const override { return editable_; }

 private:
  const bool editable_;
};

// The page side of the focus watch. It is called with (editable, has node); the app
// pointer stays valid for the life of the process.
class FocusHandler : public engine::JsHandler {
 public:
  explicit FocusHandler(ClientAppRenderer* app) : app_(app) {}
  bool Execute(const std::string& name, RefPtr<JsValue> object, const engine::JsValueList& args,
               RefPtr<JsValue>& retval, std::string& exception) override {
    RefPtr<JsContext> context = JsContext::GetCurrentContext();
    // A call made outside any context, or with other than two arguments, reports nothing and still
    // returns true, without setting an exception.
    if (!context || args.size() != 2) return true;
    // Anything but a real boolean counts as false: (1, true) reports a node that is not editable.
    // When the second value is false the first one is dropped, because a null node is passed on.
    bool editable = args[0] && args[0]->IsBool() && args[0]->GetBoolValue();
    bool has_node = args[1] && args[1]->IsBool() && args[1]->GetBoolValue();
    app_->OnFocusedNodeChanged(context->GetBrowser(), context->GetFrame(),
                               has_node ? RefPtr<DomNode>(new FixedNode(editable)) : nullptr);
    return true;
  }

 private:
  ClientAppRenderer* app_;
};

// Editable as a focused node counts: text fields, text areas and content-editable elements.
const char kFocusWatch[] =
    "(function(g,f){"
    "var plain=['button','checkbox','color','file','hidden','image','radio','range','reset',"
    "'submit'];"
    "function editable(e){"
    "if(!e||e.nodeType!==1)return false;"
    "if(e.isContentEditable)return true;"
    "if(e.tagName==='TEXTAREA')return true;"
    "if(e.tagName==='INPUT')return plain.indexOf((e.type||'text').toLowerCase())<0;"
    "return false;}"
    "if(!g.document)return;"
    "g.document.addEventListener('focusin',function(ev){f(editable(ev.target),true);},true);"
    "g.document.addEventListener('focusout',function(ev){if(!ev.relatedTarget)f(false,false);},"
    "true);"
    "})(this,this.__zavFocusWatch);delete this.__zavFocusWatch;";

}  // namespace

void ClientRenderer::OnWebKitInitialized(ClientAppRenderer* app) {
  router_ = MessageRouterRendererSide::Create(MessageRouterConfig());
}

void ClientRenderer::OnContextCreated(ClientAppRenderer* app, RefPtr<Browser> browser,
                                      RefPtr<Frame> frame, RefPtr<JsContext> context) {
  // The router exists only after OnWebKitInitialized, hence the null check here and in the other
  // handlers that use it.
  if (router_) router_->OnContextCreated(browser, frame, context);
  WatchFocus(app, context);
}

void ClientRenderer::WatchFocus(ClientAppRenderer* app, RefPtr<JsContext> context) {
  // A failed Enter returns at once, so the Exit at the end runs only for a context that was really
  // entered.
  if (!context || !context->Enter()) return;
  RefPtr<JsValue> global = context->GetGlobal();
  if (global) {
    // The global property is only a way to hand the function to the script. The script takes it as
    // its parameter f and deletes the property as its last step, even in a context without a
    // document, so page code finds no such name afterwards.
    global->SetValue("__zavFocusWatch",
                     JsValue::CreateFunction("__zavFocusWatch",
                                             RefPtr<engine::JsHandler>(new FocusHandler(app))));
    // Moving from one element to another calls back once, from focusin: focusout stays silent
    // while the event has a relatedTarget and reports (false, false) only when focus goes nowhere.
    context->Eval(kFocusWatch, nullptr, nullptr);
  }
  context->Exit();
}

void ClientRenderer::OnContextReleased(ClientAppRenderer* app, RefPtr<Browser> browser,
                                       RefPtr<Frame> frame, RefPtr<JsContext> context) {
  if (router_) router_->OnContextReleased(browser, frame, context);
  if (ZavRunner* runner = ZavRunner::Get()) {
    runner->RemoveRecordingCallbacks(context);
    runner->RemoveWavUploadCallbacks(context);
    runner->RemoveAllUzfDownloadCallback(context);
  }
}

void ClientRenderer::OnFocusedNodeChanged(ClientAppRenderer* app, RefPtr<Browser> browser,
                                          RefPtr<Frame> frame, RefPtr<DomNode> node) {
  bool editable = node && node->IsEditable();
  // Only a change of the answer is sent. Going from one text field to another sends nothing, going
  // on to a button sends false, and leaving that button sends nothing, since a null node counts as
  // not editable. The flag starts as false, so a first focus on a button is silent too.
  if (editable == last_node_is_editable_) return;
  last_node_is_editable_ = editable;
  if (!browser) return;
  RefPtr<ProcessMessage> m = ProcessMessage::Create(kFocusedNodeChangedMessage);
  m->GetArgumentList()->SetBool(0, editable);
  browser->SendProcessMessage(m);
}

bool ClientRenderer::OnProcessMessageReceived(ClientAppRenderer* app, RefPtr<Browser> browser,
                                              RefPtr<ProcessMessage> message) {
  return router_ && router_->OnProcessMessageReceived(browser, message);
}

}  // namespace zavenko
