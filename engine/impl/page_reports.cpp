// Page-side facts WebKit does not report (marked drag areas, focus in editable fields, console
// output) come from a script of ours injected into every page (page_script.js), which posts
// them to the "zavShell" message channel; here they become the shell's window events.
// UI thread only.
#include <jsc/jsc.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/call_guarded.h"
#include "engine/impl/glib_support.h"
#include "engine/impl/window_layer.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

constexpr char kChannel[] = "zavShell";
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
  } else if (kind == "console") {
    ConsoleMessage m;
    m.message = PropString(msg, "message");
    m.source = PropString(msg, "source");
    m.line = PropInt(msg, "line");
    if (rec->events.on_console_message)
      CallGuarded("console report", [&] { rec->events.on_console_message(m); });
  } else if (kind == "drag") {
    std::vector<DraggableRegion> regions = ReadRegions(msg);
    if (rec->events.on_draggable_regions)
      CallGuarded("drag report", [&] { rec->events.on_draggable_regions(regions); });
  }
}

}  // namespace

void InstallPageReports(Record* rec) {
  WebKitUserContentManager* ucm = webkit_web_view_get_user_content_manager(rec->view);
  g_signal_connect(ucm, "script-message-received::zavShell", G_CALLBACK(OnScriptMessage),
                   GINT_TO_POINTER(rec->id));
  webkit_user_content_manager_register_script_message_handler(ucm, kChannel);
  WebKitUserScript* script =
      webkit_user_script_new(kPageScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, script);
  webkit_user_script_unref(script);
}

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
