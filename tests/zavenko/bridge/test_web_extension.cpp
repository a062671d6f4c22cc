// The renderer role of the bridge's WebKit tests: an extension "test/app" whose natives add
// numbers, tell a frame who it is and send process messages, and a handler that hands the
// browser's messages to the page and acknowledges each.
#include <string>

#include "engine/js.h"
#include "engine/render_handler.h"

namespace {

using namespace zavenko::engine;

// The names declared native here are the strings TestHandler::Execute compares, so a new function
// needs an entry in both. The odd spacing in add, with its tab and line break, is test input:
// reformatting it would drop the case it covers.
constexpr char kExtension[] = R"(
var testapp;
if (!testapp) testapp = {};
(function() {
  // Blanks and line ends inside the declaration are allowed; a look-alike is plain text.
  testapp.nativeLike = "native functional();";
  testapp.add = function(a, b) {
    native
      function	add ( ) ;
    return add(a, b);
  };
  testapp.frameName = function() {
    native function frameName();
    return frameName();
  };
  testapp.probe = function(obj, fn, thrower) {
    native function probe();
    return probe(obj, fn, thrower);
  };
  testapp.early = function() {
    native function early();
    return early();
  };
  testapp.send = function(name, args) {
    native function send();
    return send(name, args);
  };
})();
)";

// Copies by position, going into nested arrays: [1, [true], undefined] becomes the int 1, a list
// holding true, and a null.
void JsToList(const RefPtr<JsValue>& array, ListValue* out) {
  int n = array->GetArrayLength();
  for (int i = 0; i < n; ++i) {
    RefPtr<JsValue> v = array->GetValue(i);
    if (v->IsBool()) {
      out->SetBool(i, v->GetBoolValue());
    } else if (v->IsInt()) {
      // Asked before IsDouble, so a number that answers to both travels as an int.
      out->SetInt(i, v->GetIntValue());
    } else if (v->IsDouble()) {
      out->SetDouble(i, v->GetDoubleValue());
    } else if (v->IsString()) {
      out->SetString(i, v->GetStringValue());
    } else if (v->IsArray()) {
      ListValue nested;
      JsToList(v, &nested);
      out->SetList(i, nested);
    } else {
      // Objects, functions and undefined end up here. Storing a null instead of skipping them
      // keeps later elements at their own index.
      out->SetNull(i);
    }
  }
}

// The reverse of JsToList. It creates script values, so the caller must have entered a context, as
// OnProcessMessageReceived does around its call.
RefPtr<JsValue> ListToJs(const ListValue& list) {
  RefPtr<JsValue> a = JsValue::CreateArray(static_cast<int>(list.GetSize()));
  for (size_t i = 0; i < list.GetSize(); ++i) {
    RefPtr<JsValue> v;
    switch (list.GetType(i)) {
      case ValueType::kBool:
        v = JsValue::CreateBool(list.GetBool(i));
        break;
      case ValueType::kInt:
        v = JsValue::CreateInt(list.GetInt(i));
        break;
      case ValueType::kDouble:
        v = JsValue::CreateDouble(list.GetDouble(i));
        break;
      case ValueType::kString:
        v = JsValue::CreateString(list.GetString(i));
        break;
      case ValueType::kList:
        v = ListToJs(list.GetList(i));
        break;
      // Nulls and any type not named above both reach the page as null, so the array keeps the
      // list's length.
      default:
        v = JsValue::CreateNull();
        break;
    }
    a->SetValue(static_cast<int>(i), v);
  }
  return a;
}

// Kept outside both classes because TestRenderer counts and TestHandler reads. It belongs to the
// process, not to a page, so a script can learn of messages that came before it ran.
int early_messages = 0;  // "Test.Early" messages seen, whenever they came

class TestHandler : public JsHandler {
 public:
  // Returning true means the name was known, even when the call failed; the failure is then
  // carried by the exception text. False is left for names that match nothing here.
  bool Execute(const std::string& name, RefPtr<JsValue>, const JsValueList& args,
               RefPtr<JsValue>& retval, std::string& exception) override {
    // This is the context of the calling script, which is how frameName and send act for the frame
    // that called them.
    RefPtr<JsContext> ctx = JsContext::GetCurrentContext();
    if (name == "add") {
      // The count is tested before the elements are touched. add(2, 3) gives 5, while add(2, "3")
      // and add(2) set the exception.
      if (args.size() != 2 || !args[0]->IsInt() || !args[1]->IsInt()) {
        exception = "Invalid method arguments";
        return true;
      }
      retval = JsValue::CreateInt(args[0]->GetIntValue() + args[1]->GetIntValue());
      return true;
    }
    if (name == "frameName") {
      RefPtr<Frame> f = ctx->GetFrame();
      // A main frame without a name answers "|main", and a child frame named "kid" answers
      // "kid|sub".
      retval = JsValue::CreateString(f->GetName() + (f->IsMain() ? "|main" : "|sub"));
      return true;
    }
    // The page must pass three arguments: an object with the members read below, whose "list" is
    // an array, then a function that returns, then one that throws.
    if (name == "probe") {
      // Exercises the value API on what the page passed; answers a summary object.
      RefPtr<JsValue> obj = args[0], fn = args[1], thrower = args[2];
      std::string keys;
      // Every key is followed by a comma, the last one too: keys a and b give "a,b,".
      for (const std::string& k : obj->GetKeys()) keys += k + ",";
      RefPtr<JsValue> self = JsValue::CreateObject();
      self->SetValue("k", JsValue::CreateString("this-"));
      // The receiver and the argument are both recognisable: a function returning this.k + x
      // yields "this-5", which shows that each arrived.
      RefPtr<JsValue> called = fn->ExecuteFunction(self, {JsValue::CreateInt(5)});
      RefPtr<JsValue> failed = thrower->ExecuteFunction(nullptr, {});
      RefPtr<JsValue> out = JsValue::CreateObject();
      out->SetValue("keys", JsValue::CreateString(keys));
      out->SetValue("has", JsValue::CreateBool(obj->HasValue("b") && !obj->HasValue("zz")));
      out->SetValue("nested", JsValue::CreateInt(obj->GetValue("list")->GetArrayLength()));
      // A call that gave no value is shown as null, so the summary has this member either way.
      out->SetValue("called", called ? called : JsValue::CreateNull());
      // Needs both signs of a throw: no return value, and an exception recorded on the function
      // value, from which the text is read next.
      out->SetValue("threw", JsValue::CreateBool(!failed && thrower->HasException()));
      out->SetValue("exception", JsValue::CreateString(thrower->GetException()));
      out->SetValue("types",
                    JsValue::CreateString(std::string(obj->GetValue("i")->IsInt() ? "i" : "-") +
                                          (obj->GetValue("d")->IsInt()      ? "I"
                                           : obj->GetValue("d")->IsDouble() ? "d"
                                                                            : "-") +
                                          (obj->GetValue("n")->IsNull() ? "n" : "-") +
                                          (obj->GetValue("u")->IsUndefined() ? "u" : "-") +
                                          (fn->IsFunction() ? "f" : "-") +
                                          (obj->GetValue("list")->IsArray() ? "a" : "-")));
      retval = out;
      return true;
    }
    if (name == "early") {
      retval = JsValue::CreateInt(early_messages);
      return true;
    }
    if (name == "send") {
      if (args.size() != 2 || !args[0]->IsString() || !args[1]->IsArray()) {
        exception = "Invalid method arguments";
        return true;
      }
      RefPtr<ProcessMessage> m = ProcessMessage::Create(args[0]->GetStringValue());
      // Fills the message's own argument list in place, so the message is complete before it is
      // sent.
      JsToList(args[1], m->GetArgumentList());
      // The page gets the outcome of the send as a boolean.
      retval = JsValue::CreateBool(ctx->GetBrowser()->SendProcessMessage(m));
      return true;
    }
    return false;
  }
};

class TestRenderer : public RenderProcessHandler {
 public:
  void OnWebKitInitialized() override {
    RegisterExtension("test/app", kExtension, RefPtr<JsHandler>(new TestHandler()));
  }
  // Only the main frame's context is kept, so "Test.ToPage" messages never go to a child frame.
  void OnContextCreated(RefPtr<Browser>, RefPtr<Frame> frame, RefPtr<JsContext> context) override {
    if (frame->IsMain()) main_ = context;
  }
  void OnContextReleased(RefPtr<Browser> browser, RefPtr<Frame> frame,
                         RefPtr<JsContext> context) override {
    // Compared before clearing, so the release of a child frame's context, or of an older page's
    // after a newer one was stored, leaves main_ alone.
    if (main_ && main_->IsSame(context)) main_ = nullptr;
    // Sent for child frames too; the first argument tells main from child and the second gives the
    // frame's name.
    RefPtr<ProcessMessage> m = ProcessMessage::Create("Test.Released");
    m->GetArgumentList()->SetBool(0, frame->IsMain());
    m->GetArgumentList()->SetString(1, frame->GetName());
    browser->SendProcessMessage(m);
  }
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> message) override {
    if (!browser && message->GetName() == "Test.ToAll" && main_) {
      // A message to every renderer comes without a browser: answer through the page's.
      RefPtr<ProcessMessage> m = ProcessMessage::Create("Test.AllReceived");
      *m->GetArgumentList() = message->args();
      // There is no browser to answer through in this case, so the stored context supplies one;
      // that is why main_ is part of the condition.
      main_->GetBrowser()->SendProcessMessage(m);
      return true;
    }
    // Does not ask for main_, so messages that arrive before any page context exists are counted
    // as well.
    if (browser && message->GetName() == "Test.Early") {
      ++early_messages;
      return true;
    }
    if (!browser || message->GetName() != "Test.ToPage" || !main_) return false;
    // No script is running when a message arrives, so the context has to be entered before its
    // global is read or values are made. Nothing between here and Exit returns early, which keeps
    // the two paired.
    main_->Enter();
    RefPtr<JsValue> fn = main_->GetGlobal()->GetValue("onTestMessage");
    // A page without onTestMessage is simply not called; the message still counts as handled.
    if (fn && fn->IsFunction()) {
      // A message with the arguments 1 and "a" becomes onTestMessage("Test.ToPage", [1, "a"]).
      fn->ExecuteFunction(nullptr,
                          {JsValue::CreateString(message->GetName()), ListToJs(message->args())});
    }
    main_->Exit();
    return true;
  }

 private:
  // Null before the first main frame and after its release, so each use tests it first.
  RefPtr<JsContext> main_;
};

}  // namespace

namespace zavenko {
namespace engine {
// Defines the engine's factory function for this extension; the string argument is ignored because
// TestRenderer needs no setup.
RefPtr<RenderProcessHandler> CreateRenderProcessHandler(const std::string&) {
  return RefPtr<RenderProcessHandler>(new TestRenderer());
}
}  // namespace engine
}  // namespace zavenko
