// The resource manager's part for the program's pages: the provider that serves
// "http://webapps/" from the program folder (rendering ".tpl" pages) and the sign-on filter
// that answers the web site's sign-on landing pages with a local page. IO thread.
#pragma once

#include <string>

#include "engine/resource.h"

namespace zavenko {

// Installs the filter and the provider serving the program folder `app_dir` (ending in "/")
// on `manager`; moves itself to the IO thread.
void SetupResourceManager(engine::RefPtr<engine::ResourceManager> manager,
                          const std::string& app_dir);

// The address the providers are to see for `url`: the local success page for a sign-on
// landing page of the web site (its "code" or "Token" value stored as the hand-over token),
// `url` itself otherwise.
std::string SsoUrlFilter(const std::string& url);
// The landing pages' addresses (web site base + path) with the query texts that make the
// filter act, watched by the engine.
std::vector<engine::ResourceManager::WatchedAddress> SsoWatchedAddresses();

class WebappsResourceProvider : public engine::ResourceManager::Provider {
 public:
  WebappsResourceProvider(std::string url_path, std::string resource_directory)
      : url_path_(std::move(url_path)), resource_directory_(std::move(resource_directory)) {}
  bool OnRequest(engine::RefPtr<engine::ResourceManager::PendingRequest> request) override;

 private:
  const std::string url_path_;
  const std::string resource_directory_;
};

}  // namespace zavenko
