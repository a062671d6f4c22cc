// Private: what the two halves of the layer agree on.
#pragma once

#include <glib.h>

#include <string>
#include <vector>

namespace zavenko {
namespace engine {
namespace impl {

constexpr char kScheme[] = "vidavo";
constexpr char kPagesPrefix[] = "http://webapps/";
constexpr char kPagesTarget[] = "vidavo://webapps/";
// Set by the web process on requests it rewrote: the address the page asked for. Never taken
// from a page: the web process drops any such header it did not set.
constexpr char kOriginalUrlHeader[] = "X-Engine-Original-Url";

// Layer-internal messages; their names cannot clash with the program's.
constexpr char kMsgFrame[] = "engine:frame";             // renderer -> browser: id, name, url, main
constexpr char kMsgFrameGone[] = "engine:frame-gone";    // renderer -> browser: id
constexpr char kMsgLoadUrl[] = "engine:load-url";        // browser -> renderer: frame id, url
constexpr char kMsgLoadString[] = "engine:load-string";  // browser -> renderer: frame id, html
constexpr char kMsgWatched[] = "engine:watched";         // browser -> all renderers: prefixes
constexpr char kMsgPing[] = "engine:ping";               // renderer -> browser, with a reply

// The web process's start-up data: (renderer text, watched address prefixes).
inline GVariant* MakeInitData(const std::string& text, const std::vector<std::string>& watched) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
  for (auto& w : watched) g_variant_builder_add(&b, "s", w.c_str());
  return g_variant_new("(sas)", text.c_str(), &b);
}

// Every resource manager's watched addresses (resource.cpp); the hook runs when they change.
std::vector<std::string> WatchedAddresses();
void SetWatchedChangedHook(void (*hook)());
void PushWatchedAddresses();

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
