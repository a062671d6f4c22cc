// The page shown in a frame whose load failed: the program's "load_error.tpl" (or its
// single-sign-on variant), rendered like every other template, else a one-line built-in page.
// UI thread.
#pragma once

#include <string>

#include "engine/browser.h"

namespace zavenko {

// Network error codes of the browser library that the rules below speak of.
constexpr int kNetErrorFailed = -2;
constexpr int kNetErrorAborted = -3;
constexpr int kNetErrorFileNotFound = -6;
constexpr int kNetErrorTimedOut = -7;
constexpr int kNetErrorConnectionRefused = -102;
constexpr int kNetErrorNameNotResolved = -105;
constexpr int kNetErrorAddressUnreachable = -109;
constexpr int kNetErrorUnknownUrlScheme = -302;

// The engine's load-failure code in the browser library's terms.
int ToNetErrorCode(int engine_code);

// False for failures that show nothing: aborted loads, and unknown schemes of the
// addresses the desktop handles ("spotify:", "zav:").
bool ShouldShowLoadError(int net_error, const std::string& frame_url);

// "failedUrl=<Base64>&errorCode=<decimal>&errorText=<Base64>".
std::string BuildLoadErrorQuery(const std::string& failed_url, int error_code,
                                const std::string& error_text);
// The built-in line; the failed address is escaped, the error text is the engine's own.
std::string BuiltInLoadErrorPage(const std::string& failed_url, int error_code,
                                 const std::string& error_text);
// The page text for a frame named `frame_name` in the program folder `app_dir`.
std::string RenderLoadErrorPage(const std::string& app_dir, const std::string& frame_name,
                                const std::string& failed_url, int error_code,
                                const std::string& error_text);

// The notice shown when the web process of a page has ended: a line saying so and a button
// that loads `reload_url` (escaped here). Fits the 700 x 450 main window and any larger one;
// its top strip drags a frameless window.
std::string RendererCrashPage(const std::string& reload_url);
// The address the notice is shown under (one of the program's pages, so it may drag).
extern const char kRendererCrashAddress[];

// Shows the page in `frame` under the failed address.
void LoadErrorPage(engine::RefPtr<engine::Frame> frame, const std::string& failed_url,
                   int error_code, const std::string& error_text);

}  // namespace zavenko
