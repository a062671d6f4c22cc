// The page reports the shell relies on. Marked drag areas and focus in editable fields come
// from a script of ours (page_script.js) that runs in the top frame only, in a script world
// of its own with its own message channel: neither the page's scripts nor a frame of another
// origin can post there. Console records come from the web process's console (the layer's
// "engine:console" message), whatever the page does to its console object. Both become the
// shell's window events here. UI thread only.
#include "engine/impl/page_reports.h"

#include <jsc/jsc.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/call_guarded.h"
#include "engine/impl/glib_support.h"
#include "engine/impl/protocol.h"
#include "engine/impl/window_layer.h"
#include "engine/program_page.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

constexpr char kChannel[] = "zavShell";
constexpr char kWorld[] = "zavShell";
constexpr char kPageScript[] =
#include "engine/impl/page_script.inc"
    ;
// More marked areas than any page of the program has; the rest are ignored.
constexpr int kMaxRegions = 10000;

std::string PropString(JSCValue* object, const char* name) {
  GObjectPtr<JSCValue> v(jsc_value_object_get_property(object, name));
  if (!v || !jsc_value_is_string(v.get())) return std::string();
  GCharPtr s(jsc_value_to_string(v.get()));
  return s ? s.get() : "";
}

// A number of the page as an int; what is not a finite number is 0, the rest is clamped.
int PropInt(JSCValue* object, const char* name) {
  GObjectPtr<JSCValue> v(jsc_value_object_get_property(object, name));
  if (!v || !jsc_value_is_number(v.get())) return 0;
  double d = jsc_value_to_double(v.get());
  if (!std::isfinite(d)) return 0;
  constexpr double kLimit = std::numeric_limits<int>::max() / 2;
  return static_cast<int>(std::max(-kLimit, std::min(kLimit, d)));
}

bool PropBool(JSCValue* object, const char* name) {
  GObjectPtr<JSCValue> v(jsc_value_object_get_property(object, name));
  return v && jsc_value_is_boolean(v.get()) && jsc_value_to_boolean(v.get());
}

std::vector<DraggableRegion> ReadRegions(JSCValue* msg) {
  std::vector<DraggableRegion> regions;
  GObjectPtr<JSCValue> list(jsc_value_object_get_property(msg, "regions"));
  if (!list || !jsc_value_is_array(list.get())) return regions;
  int n = std::min(PropInt(list.get(), "length"), kMaxRegions);
  for (int i = 0; i < n; ++i) {
    GObjectPtr<JSCValue> r(
        jsc_value_object_get_property_at_index(list.get(), static_cast<guint>(i)));
    if (!r || !jsc_value_is_object(r.get())) continue;
    DraggableRegion d;
    d.bounds = {PropInt(r.get(), "x"), PropInt(r.get(), "y"), PropInt(r.get(), "w"),
                PropInt(r.get(), "h")};
    d.draggable = PropBool(r.get(), "drag");
    regions.push_back(d);
  }
  return regions;
}

void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  Record* rec = FromData(data);
  if (!rec || !rec->attached) return;
  JSCValue* msg = webkit_javascript_result_get_js_value(result);
  if (!msg || !jsc_value_is_object(msg)) return;
  std::string kind = PropString(msg, "kind");
  if (kind == "focus") {
    rec->editable_focus = PropBool(msg, "editable");
    bool editable = rec->editable_focus;
    if (rec->events.on_focus_changed)
      CallGuarded("focus report", [&] { rec->events.on_focus_changed(editable); });
  } else if (kind == "drag") {
    // Only the program's own pages may mark areas that move the window; any other document
    // in the top frame has none.
    const char* uri = webkit_web_view_get_uri(rec->view);
    std::vector<DraggableRegion> regions;
    if (uri && IsServedProgramPage(uri)) regions = ReadRegions(msg);
    if (rec->events.on_draggable_regions)
      CallGuarded("drag report", [&] { rec->events.on_draggable_regions(regions); });
  }
}

}  // namespace

void InstallPageReports(Record* rec) {
  WebKitUserContentManager* ucm = webkit_web_view_get_user_content_manager(rec->view);
  const std::string signal = std::string("script-message-received::") + kChannel;
  g_signal_connect(ucm, signal.c_str(), G_CALLBACK(OnScriptMessage), GINT_TO_POINTER(rec->id));
  webkit_user_content_manager_register_script_message_handler_in_world(ucm, kChannel, kWorld);
  std::unique_ptr<WebKitUserScript, void (*)(WebKitUserScript*)> script(
      webkit_user_script_new_for_world(kPageScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr,
                                       nullptr),
      webkit_user_script_unref);
  webkit_user_content_manager_add_script(ucm, script.get());
}

gboolean OnConsoleUserMessage(WebKitWebView* view, WebKitUserMessage* message, gpointer) {
  const char* name = webkit_user_message_get_name(message);
  if (!name || std::strcmp(name, kMsgConsole) != 0) return FALSE;
  Record* rec = WindowLayer::Find(static_cast<int>(webkit_web_view_get_page_id(view)));
  if (!rec || !rec->attached || !rec->events.on_console_message) return TRUE;
  ListValue args = VariantToList(webkit_user_message_get_parameters(message));
  ConsoleMessage m;
  m.message = args.GetString(0);
  m.source = args.GetString(1);
  m.line = args.GetInt(2);
  CallGuarded("console report", [&] { rec->events.on_console_message(m); });
  return TRUE;
}

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
