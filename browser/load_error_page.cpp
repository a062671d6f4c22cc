#include "browser/load_error_page.h"

#include <vector>

#include "engine/call_guarded.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/base64.h"
#include "zavenko/util/escape.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {
namespace {

std::string ToBase64(const std::string& text) {
  std::vector<char> out(static_cast<size_t>(Base64encodeLength(static_cast<int>(text.size()))), 0);
  Base64encode(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
               static_cast<int>(text.size()));
  return std::string(out.data());
}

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
      return engine_code < 0 ? engine_code : kNetErrorFailed;
  }
}

const char kRendererCrashAddress[] = "vidavo://webapps/rorivivozu/renderer_ended";

std::string RendererCrashPage(const std::string& reload_url) {
  std::string url = reload_url;
  EscapeHtml(url);
  return "<!DOCTYPE html><html><head><meta charset=utf-8><title>扎文柯</title><style>"
         "html,body{margin:0;height:100%;background:#2F7DE1;color:#fff;font:16px sans-serif}"
         "#bar{height:40px}"
         "#msg{position:absolute;left:0;right:0;top:50%;margin-top:-60px;text-align:center}"
         "#reload{position:absolute;left:50%;top:50%;width:200px;height:50px;margin-left:-100px;"
         "line-height:50px;text-align:center;background:#fff;color:#2F7DE1;"
         "text-decoration:none;border-radius:6px}"
         "</style></head><body><div id=bar data-app-region=drag></div>"
         "<div id=msg>页面意外停止运行。</div>"
         "<a id=reload href=\"" +
         url + "\">重新加载</a></body></html>";
}

bool ShouldShowLoadError(int net_error, const std::string& frame_url) {
  if (net_error == kNetErrorAborted) return false;
  if (net_error == kNetErrorUnknownUrlScheme &&
      (StartsWith(frame_url, "spotify:") || StartsWith(frame_url, "zav:")))
    return false;
  return true;
}

std::string BuildLoadErrorQuery(const std::string& failed_url, int error_code,
                                const std::string& error_text) {
  return "failedUrl=" + ToBase64(failed_url) + "&errorCode=" + std::to_string(error_code) +
         "&errorText=" + ToBase64(error_text);
}

std::string BuiltInLoadErrorPage(const std::string& failed_url, int error_code,
                                 const std::string& error_text) {
  std::string url = failed_url;
  EscapeHtml(url);
  return "<html><body><h2>Failed to load URL " + url + " with error " + error_text + " (" +
         std::to_string(error_code) + ").</h2></body></html>";
}

std::string RenderLoadErrorPage(const std::string& app_dir, const std::string& frame_name,
                                const std::string& failed_url, int error_code,
                                const std::string& error_text) {
  std::string path = app_dir + kPagesFolder +
                     (frame_name == "popup_boxsso_ifm" ? "/load_error_sso.tpl" : "/load_error.tpl");
  if (failed_url.empty() || !PathExists(path))
    return BuiltInLoadErrorPage(failed_url, error_code, error_text);
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return BuiltInLoadErrorPage(failed_url, error_code, error_text);
  // A template that cannot be processed must not leave the frame blank.
  return engine::CallGuarded(
      "load error page", BuiltInLoadErrorPage(failed_url, error_code, error_text), [&] {
        return runner->RenderTplPage(path, BuildLoadErrorQuery(failed_url, error_code, error_text));
      });
}

void LoadErrorPage(engine::RefPtr<engine::Frame> frame, const std::string& failed_url,
                   int error_code, const std::string& error_text) {
  if (!frame) return;
  ZavRunner* runner = ZavRunner::Get();
  std::string app_dir = runner ? runner->GetAppDir() : std::string();
  frame->LoadString(
      RenderLoadErrorPage(app_dir, frame->GetName(), failed_url, error_code, error_text),
      failed_url);
}

}  // namespace zavenko
