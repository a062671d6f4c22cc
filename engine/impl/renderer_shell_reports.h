// Private: the web-process half of the page reports (marked drag areas, focus in an editable
// field). RENDERER thread.
#pragma once

#include <webkit2/webkit-web-extension.h>

#include <functional>
#include <string>

namespace zavenko {
namespace engine {
namespace impl {

// One report: "focus" with whether an editable field has it, or "drag" with the marked areas
// as "x,y,w,h,d" entries joined by ";" (d is 1 for a drag area, 0 for a no-drag one).
using ShellReportSink =
    std::function<void(const std::string& kind, bool editable, const std::string& regions)>;

// Runs the page script in a script world of the layer's own for `frame`'s new document (the
// top frame only), its reports going to `sink`. The page's scripts and its frames cannot
// reach that world, so they can neither send a report nor silence one.
void InstallShellReports(WebKitFrame* frame, ShellReportSink sink);

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
