// The engine started once for a suite of page tests under Xvfb, and small test pages opened
// in it.
//
// Header only, so that zav_test_support does not depend on the engine and the bridge: a test
// that includes it links them itself.
#pragma once

#include <stdlib.h>

#include <string>

#include "engine/app.h"
#include "zavenko/bridge/zav_scheme.h"

namespace zavtest {

// Starts the engine with the test web-process extension from `extension_dir`, handed the
// program folder `app_dir`, keeping nothing between runs, and serves the program's pages from
// `app_dir`. False when the engine cannot start (no display).
inline bool StartPageEngine(const std::string& extension_dir, const std::string& app_dir) {
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
  zavenko::engine::Settings settings;
  settings.extension_dir = extension_dir;
  settings.extension_init_data = app_dir;
  settings.ephemeral = true;
  if (!zavenko::engine::Initialize(nullptr, nullptr, settings)) return false;
  zavenko::RegisterSchemeHandlers(app_dir);
  return true;
}

// A browser of a small window showing `url` for `client`.
inline zavenko::engine::RefPtr<zavenko::engine::Browser> OpenTestPage(
    zavenko::engine::RefPtr<zavenko::engine::ClientHandler> client, const std::string& url) {
  zavenko::engine::WindowInfo window;
  window.width = 300;
  window.height = 200;
  return zavenko::engine::CreateBrowser(client, window, url);
}

}  // namespace zavtest
