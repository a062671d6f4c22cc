// The pages the shell shows in place of a page: the load-error page in a frame whose load
// failed (the page server answers a page the program has not got itself; see
// zavenko/bridge/zav_load_error_page.h) and the notice of an ended web process. UI thread.
#pragma once

#include <string>

#include "engine/browser.h"
#include "zavenko/bridge/zav_load_error_page.h"

namespace zavenko {

// The engine's load-failure code in the browser library's terms.
int ToNetErrorCode(int engine_code);

// False for failures that show nothing: aborted loads, and unknown schemes of the
// addresses the desktop handles ("spotify:", "zav:").
bool ShouldShowLoadError(int net_error, const std::string& frame_url);

// The load-error page as the shell shows it, under the failed address: from there the
// program's files cannot be read, so the page carries its stylesheet's text.
std::string ShellLoadErrorPage(const std::string& app_dir, const std::string& frame_name,
                               const std::string& failed_url, int error_code,
                               const std::string& error_text);

// The notice shown when the web process of a page has ended: a line saying so and a button
// that loads `reload_url` (escaped here). Fits the 700 x 450 main window and any larger one;
// its top strip drags a frameless window.
std::string RendererCrashPage(const std::string& reload_url);
// The address the notice is shown under (one of the program's pages, so it may drag and
// read the program's stylesheet).
extern const char kRendererCrashAddress[];

// Shows the page in `frame` under the failed address.
void LoadErrorPage(engine::RefPtr<engine::Frame> frame, const std::string& failed_url,
                   int error_code, const std::string& error_text);

}  // namespace zavenko
