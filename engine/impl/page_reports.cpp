// The page reports the shell relies on. Marked drag areas and focus in editable fields come
// from a script of ours (page_script.js) that the web process runs in the top frame only, in a
// script world of its own: neither the page's scripts nor a frame of another origin can post
// there. They arrive as the layer's "engine:page-report" messages, so the browser side holds no
// JavaScript engine for them. Console records come from the web process's console (the
// layer's "engine:console" message), whatever the page does to its console object. Both become
// the shell's window events here. UI thread only.
#include "engine/impl/page_reports.h"

#include <cstring>
#include <limits>
#include <string>

#include "engine/call_guarded.h"
#include "engine/impl/drag_region_text.h"
#include "engine/impl/glib_support.h"
#include "engine/impl/protocol.h"
#include "engine/impl/window_layer.h"
#include "engine/program_page.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

void OnPageReport(Record* rec, const ListValue& args) {
  const std::string kind = args.GetString(0);
  if (kind == "focus") {
    rec->editable_focus = args.GetBool(1);
    bool editable = rec->editable_focus;
    if (rec->events.on_focus_changed)
      CallGuarded("focus report", [&] { rec->events.on_focus_changed(editable); });
  } else if (kind == "drag") {
    // Only the program's own pages may mark areas that move the window; any other document
    // in the top frame has none.
    const char* uri = webkit_web_view_get_uri(rec->view);
    std::vector<DraggableRegion> regions;
    if (uri && IsServedProgramPage(uri)) regions = ReadDragRegions(args.GetString(2));
    if (rec->events.on_draggable_regions)
      CallGuarded("drag report", [&] { rec->events.on_draggable_regions(regions); });
  }
}

}  // namespace

gboolean OnReportUserMessage(WebKitWebView* view, WebKitUserMessage* message, gpointer) {
  const char* name = webkit_user_message_get_name(message);
  if (!name) return FALSE;
  const bool page_report = std::strcmp(name, kMsgPageReport) == 0;
  if (!page_report && std::strcmp(name, kMsgConsole) != 0) return FALSE;
  Record* rec = WindowLayer::Find(static_cast<int>(webkit_web_view_get_page_id(view)));
  if (page_report) {
    if (rec && rec->attached)
      OnPageReport(rec, VariantToList(webkit_user_message_get_parameters(message)));
    return TRUE;
  }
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
