/*
 * Builds the page that stands in for one that failed to load. RenderLoadErrorPage chooses a
 * template, hands it the failure as a query and falls back to the page built in code when the
 * template, the address or the output is missing. MissingPageHtml takes the same road with a fixed
 * code and text. The fallback reads no file, so it works even without a known program folder.
 */
#include "zavenko/bridge/zav_load_error_page.h"

#include <vector>

#include "engine/program_page.h"
#include "zavenko/bridge/zav_builtin_page_style.h"
#include "zavenko/bridge/zav_page_files.h"
#include "zavenko/util/base64.h"
#include "zavenko/util/escape.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {
namespace {

// Compared exactly; every other frame name, the empty one included, gets the ordinary template.
constexpr char kSsoFrameName[] = "popup_boxsso_ifm";

std::string ToBase64(const std::string& text) {
  std::vector<char> out(static_cast<size_t>(Base64encodeLength(static_cast<int>(text.size()))), 0);
  Base64encode(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
               static_cast<int>(text.size()));
  return std::string(out.data());
}

// Up to its first zero byte, as the template's controller reads it, and escaped.
std::string Escaped(const std::string& text) {
  // Without a zero byte find answers npos and the whole text is kept; "abc\0def" is cut to "abc".
  std::string shown = text.substr(0, text.find('\0'));
  EscapeHtml(shown);
  return shown;
}

}  // namespace

const char kMissingPageText[] = "当前版本暂未提供这个页面。";

std::string BuildLoadErrorQuery(const std::string& failed_url, int error_code,
                                const std::string& error_text) {
  // Address and text may contain '&', which would end a field early; the Base64 alphabet has no
  // such character. The code is only digits and a sign, such as -6, and goes in as it is.
  return "failedUrl=" + ToBase64(failed_url) + "&errorCode=" + std::to_string(error_code) +
         "&errorText=" + ToBase64(error_text);
}

std::string BuiltInLoadErrorPage(const std::string& failed_url, int error_code,
                                 const std::string& error_text) {
  // Only -6 gets the heading for a page that is not offered; -105, for example, gets the general
  // one.
  const char* heading = error_code == kNetErrorFileNotFound ? "页面暂未提供" : "页面加载失败";
  // The address may be as long as a page makes it: it wraps anywhere and scrolls inside its
  // own box rather than push the page apart.
  return "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>" +
         std::string(heading) + "</title>" + BuiltInPageProperties() +
         "<style>html,body{margin:0;height:100%}"
         "body{font-family:var(--font);font-size:var(--fs-body);color:var(--text);"
         "background:var(--bg)}"
         "#box{box-sizing:border-box;max-width:40em;margin:var(--sp4) auto;padding:var(--sp3);"
         "background:var(--card);border-radius:var(--radius);box-shadow:var(--shadow)}"
         "h1{margin:0 0 var(--sp2);font-size:var(--fs-heading)}"
         "dl{margin:0;display:grid;grid-template-columns:auto 1fr;gap:var(--sp1) var(--sp2)}"
         "dt{color:var(--muted)}dd{margin:0;min-width:0;overflow-wrap:anywhere}"
         "#failed-url{max-height:8em;overflow:auto}#error-text{color:var(--error)}"
         "</style></head><body><div id=\"box\"><h1 id=\"heading\">" +
         heading + "</h1><dl><dt>地址</dt><dd id=\"failed-url\">" + Escaped(failed_url) +
         "</dd><dt>错误代码</dt><dd id=\"error-code\">" + std::to_string(error_code) +
         "</dd><dt>错误信息</dt><dd id=\"error-text\">" + Escaped(error_text) +
         "</dd></dl></div></body></html>";
}

std::string RenderLoadErrorPage(const std::string& app_dir, const std::string& frame_name,
                                const std::string& failed_url, int error_code,
                                const std::string& error_text) {
  std::string path = app_dir + kPagesFolder +
                     (frame_name == kSsoFrameName ? "/load_error_sso.tpl" : "/load_error.tpl");
  // Tested before rendering, so the template road is taken only with a folder, an address and an
  // existing file.
  if (app_dir.empty() || failed_url.empty() || !PathExists(path))
    return BuiltInLoadErrorPage(failed_url, error_code, error_text);
  // A template that cannot be processed must not leave the frame blank.
  std::string page =
      RenderTplPageSafely(path, BuildLoadErrorQuery(failed_url, error_code, error_text));
  // Empty output counts as a failed render.
  return page.empty() ? BuiltInLoadErrorPage(failed_url, error_code, error_text) : page;
}

std::string MissingPageHtml(const std::string& app_dir, const std::string& url) {
  // The empty frame name rules out the sign-on template.
  return RenderLoadErrorPage(app_dir, std::string(), engine::ToPageAddress(url),
                             kNetErrorFileNotFound, kMissingPageText);
}

}  // namespace zavenko
