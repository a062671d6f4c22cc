/*
 * Builds the HTML shown in place of a page that failed to load or whose web process ended, and
 * decides which failures deserve one. ToNetErrorCode turns an engine code into the net error that
 * ShouldShowLoadError judges, so cancelled loads end up showing nothing. LoadErrorPage puts the
 * finished load-error page into the frame, while RendererCrashPage only returns its text.
 */
#include "browser/load_error_page.h"

#include "zavenko/bridge/zav_builtin_page_style.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/escape.h"

namespace zavenko {
namespace {

// rfind with position 0 can match only at the very start, so the rest of the string is not
// searched. The comparison is case-sensitive.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

int ToNetErrorCode(int engine_code) {
  // The engine reports WebKit's policy (1xx) and network (3xx) codes and GIO's (below 100).
  switch (engine_code) {
    case 102:  // frame load interrupted by a policy decision
    case 302:  // cancelled
      return kNetErrorAborted;
    case 301:
      return kNetErrorUnknownUrlScheme;
    case 1:  // not found: our page handler has no such file
      return kNetErrorFileNotFound;
    case 24:
      return kNetErrorTimedOut;
    case 39:
      return kNetErrorConnectionRefused;
    case 31:
    case 40:
      return kNetErrorAddressUnreachable;
    default:
      // Negative codes count as net errors already and pass unchanged: -7 stays -7, while an
      // unlisted 999 becomes kNetErrorFailed.
      return engine_code < 0 ? engine_code : kNetErrorFailed;
  }
}

// The header's extern declaration gives this const array external linkage; without it the name
// would be local to this source file.
const char kRendererCrashAddress[] = "vidavo://webapps/rorivivozu/renderer_ended";

std::string RendererCrashPage(const std::string& reload_url) {
  std::string url = reload_url;
  // Works on the copy in place. The address lands inside a double-quoted href, where a raw quote
  // would end the attribute early.
  EscapeHtml(url);
  // The built-in properties come first, so that the program's stylesheet, when it can be
  // read, has the last word on them; the notice's own rules follow it.
  return "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>扎文柯教师端"
         "</title>" +
         BuiltInPageProperties() + PageStylesheetLink() +
         "<style>html,body{margin:0;height:100%}"
         "body{background:var(--primary);color:var(--on-primary);font-family:var(--font);"
         "font-size:var(--fs-title)}"
         "#bar{height:var(--bar-height)}"
         "#msg{position:absolute;left:0;right:0;bottom:50%;margin-bottom:var(--sp3);"
         "text-align:center}"
         "#reload{position:absolute;left:50%;top:50%;transform:translateX(-50%);"
         "display:flex;align-items:center;justify-content:center;box-sizing:border-box;"
         "min-width:calc(var(--sp4) * 6);height:var(--bar-height);padding:0 var(--sp3);"
         "background:var(--card);color:var(--primary);border-radius:var(--radius);"
         "text-decoration:none}"
         "#reload:hover{text-decoration:underline}"
         "#reload:focus-visible{outline:none;box-shadow:var(--focus)}"
         "</style></head><body><div id=\"bar\" data-app-region=\"drag\"></div>"
         "<div id=\"msg\">页面意外停止运行。</div>"
         "<a id=\"reload\" href=\"" +
         url + "\">重新加载</a></body></html>";
}

bool ShouldShowLoadError(int net_error, const std::string& frame_url) {
  if (net_error == kNetErrorAborted) return false;
  // An unknown scheme is silent only for these two prefixes; an address such as "foo:bar" still
  // gets the error page.
  if (net_error == kNetErrorUnknownUrlScheme &&
      (StartsWith(frame_url, "spotify:") || StartsWith(frame_url, "zav:")))
    return false;
  return true;
}

std::string ShellLoadErrorPage(const std::string& app_dir, const std::string& frame_name,
                               const std::string& failed_url, int error_code,
                               const std::string& error_text) {
  // The page is rendered first because the inlining works on its finished HTML.
  return InlinePageStylesheet(
      RenderLoadErrorPage(app_dir, frame_name, failed_url, error_code, error_text), app_dir);
}

void LoadErrorPage(engine::RefPtr<engine::Frame> frame, const std::string& failed_url,
                   int error_code, const std::string& error_text) {
  if (!frame) return;
  ZavRunner* runner = ZavRunner::Get();
  // Without a runner the page is still built, with an empty program folder.
  std::string app_dir = runner ? runner->GetAppDir() : std::string();
  frame->LoadString(
      ShellLoadErrorPage(app_dir, frame->GetName(), failed_url, error_code, error_text),
      failed_url);
}

}  // namespace zavenko
