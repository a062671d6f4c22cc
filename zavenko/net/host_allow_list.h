// Which addresses the program's own downloads may fetch from. Pages and downloaded data name
// the addresses, so an address is taken only when it is http or https and its host is one
// of the allowed hosts: the hosts of the server, interface, resource-server and web-site
// addresses of the build settings, and the further hosts of the setting "transferHosts"
// (external dubbing sources and picture hosts). Host names compare without regard to
// letter case; the port does not matter. Any thread; reads the process-wide settings.
#pragma once

#include <string>
#include <vector>

namespace zavenko {

// The host of an absolute http or https address, in lower case; "" for any other address
// (another scheme, no host, a text libcurl cannot read, a NUL inside).
std::string TransferUrlHost(const std::string& url);

// The allowed hosts of the current settings, lower case, without duplicates.
std::vector<std::string> AllowedTransferHosts();

// True when `url` may be fetched: http or https, and its host allowed by the settings or
// named in `extra_hosts` (hosts the caller learnt from the signed-in service, such as the
// object-storage work folder).
bool IsAllowedTransferUrl(const std::string& url);
bool IsAllowedTransferUrl(const std::string& url, const std::vector<std::string>& extra_hosts);

}  // namespace zavenko
