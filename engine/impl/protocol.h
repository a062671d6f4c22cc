// Private: what the two halves of the layer agree on.
#pragma once

#include <glib.h>

#include <string>
#include <vector>

#include "engine/program_page.h"

namespace zavenko {
namespace engine {
namespace impl {

constexpr char kScheme[] = "vidavo";
// Set by the web process on requests it rewrote: the process secret, a space and the address
// the page asked for. A page may send a header of that name too, so the browser trusts it only
// with the secret (which never reaches a page) and when it matches the rewritten address.
constexpr char kOriginalUrlHeader[] = "X-Engine-Original-Url";

// Layer-internal messages; their names cannot clash with the program's.
constexpr char kMsgFrame[] = "engine:frame";             // renderer -> browser: id, name, url, main
constexpr char kMsgFrameGone[] = "engine:frame-gone";    // renderer -> browser: id
constexpr char kMsgLoadUrl[] = "engine:load-url";        // browser -> renderer: frame id, url
constexpr char kMsgLoadString[] = "engine:load-string";  // browser -> renderer: frame id, html
constexpr char kMsgWatched[] = "engine:watched";         // browser -> all renderers: prefixes
constexpr char kMsgPing[] = "engine:ping";               // renderer -> browser, with a reply
constexpr char kMsgConsole[] = "engine:console";         // renderer -> browser: text, source, line
// renderer -> browser: kind ("focus" or "drag"), editable, the drag areas as text
constexpr char kMsgPageReport[] = "engine:page-report";

// The web process's start-up data: (renderer text, watched addresses, secret, the kept
// messages for every web process as (name, arguments)).
inline GVariant* MakeInitData(const std::string& text, const std::vector<std::string>& watched,
                              const std::string& secret, GVariant* kept_messages) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
  for (auto& w : watched) g_variant_builder_add(&b, "s", w.c_str());
  return g_variant_new("(sass@a(sav))", text.c_str(), &b, secret.c_str(), kept_messages);
}

// The address without its query and fragment.
inline std::string WithoutQuery(const std::string& url) {
  size_t cut = url.find_first_of("?#");
  return cut == std::string::npos ? url : url.substr(0, cut);
}

inline std::string WithoutFragment(const std::string& text) {
  size_t cut = text.find('#');
  return cut == std::string::npos ? text : text.substr(0, cut);
}

// A program page asked for by its page form ("http://webapps/..."), which only the program's
// own documents may use.
inline bool IsPageFormAddress(const std::string& uri) {
  return IsProgramPage(uri) && !IsServedProgramPage(uri);
}

// What the web process makes of `uri`: "" when it stays as it is. `watched` holds one text per
// watched address: the address, then its query markers, one a line.
inline std::string RewriteAddress(const std::string& uri, const std::vector<std::string>& watched) {
  if (IsPageFormAddress(uri)) return ToServedAddress(uri);
  std::string bare = WithoutQuery(uri);
  size_t q = uri.find('?');
  std::string query = q == std::string::npos ? std::string() : WithoutFragment(uri.substr(q + 1));
  for (const std::string& entry : watched) {
    size_t nl = entry.find('\n');
    if (bare != entry.substr(0, nl)) continue;
    bool marked = nl == std::string::npos;
    while (!marked && nl != std::string::npos) {
      size_t next = entry.find('\n', nl + 1);
      std::string marker =
          entry.substr(nl + 1, next == std::string::npos ? std::string::npos : next - nl - 1);
      marked = !marker.empty() && query.find(marker) != std::string::npos;
      nl = next;
    }
    if (!marked) continue;
    size_t host = uri.find("://");
    size_t path = host == std::string::npos ? std::string::npos : uri.find('/', host + 3);
    return std::string(kProgramServedPrefix) +
           (path == std::string::npos ? "" : uri.substr(path + 1));
  }
  return std::string();
}

// The address the browser side hands to WebKit: a page of the program is loaded under our
// own scheme directly, so WebKit never resolves or preconnects to the host "webapps" (it
// would ask the network's name server before the web process could rewrite the request).
inline std::string EngineLoadAddress(const std::string& url) { return ToServedAddress(url); }

// Every resource manager's watched addresses (resource.cpp); the hook runs when they change.
std::vector<std::string> WatchedAddresses();
void SetWatchedChangedHook(void (*hook)());
void PushWatchedAddresses();

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
