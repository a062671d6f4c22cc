#include "zavenko/bridge/zav_resource_manager.h"

#include <strings.h>

#include <optional>

#include "engine/program_page.h"
#include "engine/thread.h"
#include "zavenko/bridge/zav_load_error_page.h"
#include "zavenko/bridge/zav_page_files.h"
#include "zavenko/bridge/zav_render_entry.h"
#include "zavenko/bridge/zav_scheme.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/build_settings.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/query_pairs.h"

namespace zavenko {
namespace {

constexpr const char* kWebapps = engine::kProgramPagePrefix;
constexpr char kSsoSuccessPage[] = "sso_success.html";  // in the pages folder
const char* const kSsoPaths[] = {"/new_download.html", "/vade/index.jsp"};

}  // namespace

std::vector<engine::ResourceManager::WatchedAddress> SsoWatchedAddresses() {
  std::string site = GetBuildSettings().web_site;
  while (!site.empty() && site.back() == '/') site.pop_back();
  std::vector<engine::ResourceManager::WatchedAddress> out;
  if (site.empty()) return out;
  // The filter acts only when one of these is in the query; without them the landing page
  // loads from the web site.
  for (const char* p : kSsoPaths) out.push_back({site + p, {"code=", "Token="}});
  return out;
}

std::string SsoUrlFilter(const std::string& url) {
  const std::string site = GetBuildSettings().web_site;
  if (site.empty() || url.compare(0, site.size(), site) != 0) return url;
  std::string path, query;
  if (!SplitPageUrl(url, &path, &query)) return url;
  bool is_landing = false;
  for (const char* p : kSsoPaths) is_landing = is_landing || path == p;
  bool has_key =
      query.find("code=") != std::string::npos || query.find("Token=") != std::string::npos;
  if (!is_landing || !has_key) return url;
  if (std::optional<std::string> token = FindQueryPairValue(query, {"code", "Token"})) {
    if (ZavRunner* runner = ZavRunner::Get()) runner->SetDovToken(*token);
  }
  return std::string(kWebapps) + kPagesFolder + "/" + kSsoSuccessPage;
}

bool WebappsResourceProvider::OnRequest(
    engine::RefPtr<engine::ResourceManager::PendingRequest> request) {
  const std::string& url = request->url();
  // Scheme and host ignore letter case, as everywhere else the program's pages are told apart.
  if (url.size() < url_path_.size() ||
      strncasecmp(url.c_str(), url_path_.c_str(), url_path_.size()) != 0)
    return false;
  std::string path, query;
  std::string file;
  if (SplitPageUrl(url, &path, &query) && !path.empty())
    file = ResolvePageFile(resource_directory_, path);
  size_t dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  const bool document = IsDocumentRequest(*request->request());
  if (!file.empty() && ext == "tpl" && (!document || HasTplPageController(file))) {
    std::string html = RenderTplPageSafely(file, query);
    request->Continue(engine::MakeRef<engine::StreamResourceHandler>(
        "text/html", engine::StreamReader::CreateForData(std::move(html))));
    return true;
  }
  engine::RefPtr<engine::StreamReader> reader;
  if (!file.empty() && ext != "tpl") reader = engine::StreamReader::CreateForFile(file);
  if (reader) {
    request->Continue(engine::MakeRef<engine::StreamResourceHandler>(GetUrlMimeType(url), reader));
    return true;
  }
  // Fails here, in our handler: the address never goes to the network. A frame shows the
  // load-error page in place of its document, as the scheme handler answers it.
  if (!document) {
    request->Continue(nullptr);
    return true;
  }
  request->Continue(engine::MakeRef<engine::StreamResourceHandler>(
      404, "Not Found", kMissingPageType, engine::HeaderMap(),
      engine::StreamReader::CreateForData(MissingPageHtml(resource_directory_, url))));
  return true;
}

void SetupResourceManager(engine::RefPtr<engine::ResourceManager> manager,
                          const std::string& app_dir) {
  if (!engine::CurrentlyOn(engine::ThreadId::IO)) {
    engine::PostTask(engine::ThreadId::IO,
                     [manager, app_dir] { SetupResourceManager(manager, app_dir); });
    return;
  }
  manager->SetUrlFilter(&SsoUrlFilter, SsoWatchedAddresses());
  manager->AddProvider(std::make_unique<WebappsResourceProvider>(kWebapps, app_dir), 0, "");
}

}  // namespace zavenko
