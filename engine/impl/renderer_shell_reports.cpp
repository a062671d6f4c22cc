// The web-process half of the page reports: the page script runs in a world of ours and hands
// its reports to a native function there, which sends them on as layer messages. The browser
// side then needs no JavaScript engine of its own for them. RENDERER thread.
#include "engine/impl/renderer_shell_reports.h"

#include <jsc/jsc.h>

#include <utility>

#include "engine/call_guarded.h"
#include "engine/impl/glib_support.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

constexpr char kPageScript[] =
#include "engine/impl/page_script.inc"
    ;
constexpr char kNativeName[] = "zavShellReport";

WebKitScriptWorld* ShellWorld() {
  static WebKitScriptWorld* world = webkit_script_world_new();  // lives with the process
  return world;
}

void OnReport(const char* kind, gboolean editable, const char* regions, gpointer data) {
  auto* sink = static_cast<ShellReportSink*>(data);
  CallGuarded("page report", [&] { (*sink)(kind ? kind : "", editable, regions ? regions : ""); });
}

}  // namespace

void InstallShellReports(WebKitFrame* frame, ShellReportSink sink) {
  if (!frame || !webkit_frame_is_main_frame(frame)) return;
  GObjectPtr<JSCContext> ctx(webkit_frame_get_js_context_for_script_world(frame, ShellWorld()));
  if (!ctx) return;
  GObjectPtr<JSCValue> native(jsc_value_new_function(
      ctx.get(), kNativeName, G_CALLBACK(OnReport), new ShellReportSink(std::move(sink)),
      [](gpointer data) { delete static_cast<ShellReportSink*>(data); }, G_TYPE_NONE, 3,
      G_TYPE_STRING, G_TYPE_BOOLEAN, G_TYPE_STRING));
  jsc_context_set_value(ctx.get(), kNativeName, native.get());
  GObjectPtr<JSCValue> done(jsc_context_evaluate(ctx.get(), kPageScript, -1));
  jsc_context_clear_exception(ctx.get());
}

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
