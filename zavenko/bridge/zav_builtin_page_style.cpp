/*
 * Supplies the styling for pages that may show where the program's stylesheet cannot be loaded.
 * InlinePageStylesheet searches a page for the exact text that PageStylesheetLink builds and swaps
 * it for the stylesheet's content, or for the fixed properties when the file is unusable. Link and
 * file path share the same constants, so the two change together.
 */
#include "zavenko/bridge/zav_builtin_page_style.h"

#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {
namespace {

// The stylesheet's file below the pages folder, as the templates name it.
constexpr char kStylesheetFile[] = "/css/zav.css";

}  // namespace

const std::string& BuiltInPageProperties() {
  // Built once at the first call; C++ makes this initialisation thread-safe, and the reference
  // stays valid afterwards.
  static const std::string style =
      "<style>:root{"
      "--primary:#2f7de1;--primary-dark:#1f5fb8;--bg:#f5f7fa;--card:#ffffff;--text:#1f2937;"
      "--muted:#6b7280;--line:#e5e7eb;--on-primary:#ffffff;--error:#dc2626;"
      "--font:\"Noto Sans CJK SC\", \"Noto Sans\", sans-serif;"
      "--fs-body:14px;--fs-title:16px;--fs-heading:20px;"
      "--sp1:8px;--sp2:16px;--sp3:24px;--sp4:32px;--radius:8px;"
      "--shadow:0 2px 8px rgba(31, 41, 55, 0.08);--bar-height:48px;"
      "--focus:0 0 0 3px rgba(47, 125, 225, 0.45);"
      "}</style>";
  return style;
}

std::string PageStylesheetLink() {
  return std::string("<link rel=\"stylesheet\" href=\"/") + kPagesFolder + kStylesheetFile + "\">";
}

std::string InlinePageStylesheet(const std::string& html, const std::string& app_dir) {
  const std::string link = PageStylesheetLink();
  // The match is byte for byte and only the first one is replaced, so a template with other
  // spacing keeps its link.
  size_t at = html.find(link);
  if (at == std::string::npos) return html;
  std::string css;
  // A text that could end the style element early is not ours to trust.
  bool readable = !app_dir.empty() &&
                  ReadFileToString(app_dir + kPagesFolder + kStylesheetFile, css) && !css.empty() &&
                  css.find("</") == std::string::npos;
  std::string style = readable ? "<style>" + css + "</style>" : BuiltInPageProperties();
  std::string out = html;
  out.replace(at, link.size(), style);
  return out;
}

}  // namespace zavenko
