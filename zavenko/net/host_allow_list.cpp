#include "zavenko/net/host_allow_list.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "zavenko/util/build_settings.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextFree {
  void operator()(char* text) const { curl_free(text); }
};

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string UrlPart(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || !raw) return "";
  std::unique_ptr<char, CurlTextFree> text(raw);
  return text.get();
}

void AddHost(std::vector<std::string>& hosts, std::string host) {
  Trim(host);
  host = LowerAscii(host);
  if (host.empty() || std::find(hosts.begin(), hosts.end(), host) != hosts.end()) return;
  hosts.push_back(host);
}

}  // namespace

std::string TransferUrlHost(const std::string& url) {
  if (url.empty() || url.find('\0') != std::string::npos) return "";
  std::unique_ptr<CURLU, UrlFree> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return "";
  const std::string scheme = LowerAscii(UrlPart(parsed.get(), CURLUPART_SCHEME));
  if (scheme != "http" && scheme != "https") return "";
  return LowerAscii(UrlPart(parsed.get(), CURLUPART_HOST));
}

std::vector<std::string> AllowedTransferHosts() {
  const BuildSettings s = GetBuildSettings();
  std::vector<std::string> hosts;
  for (const std::string* address :
       {&s.server_base, &s.interface_base, &s.resource_server, &s.web_site}) {
    AddHost(hosts, TransferUrlHost(*address));
  }
  for (const std::string& host : SplitString(s.transfer_hosts, ",", false)) AddHost(hosts, host);
  return hosts;
}

bool IsAllowedTransferUrl(const std::string& url) { return IsAllowedTransferUrl(url, {}); }

bool IsAllowedTransferUrl(const std::string& url, const std::vector<std::string>& extra_hosts) {
  const std::string host = TransferUrlHost(url);
  if (host.empty()) return false;
  const std::vector<std::string> allowed = AllowedTransferHosts();
  if (std::find(allowed.begin(), allowed.end(), host) != allowed.end()) return true;
  for (const std::string& extra : extra_hosts) {
    std::string wanted = extra;
    Trim(wanted);
    if (!wanted.empty() && LowerAscii(wanted) == host) return true;
  }
  return false;
}

}  // namespace zavenko
