// What the real-window tests of the shell share: a main context over a temporary program
// folder, and the start of the engine for windows whose pages report through their console.
// Used on UI only.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "browser/main_context.h"
#include "browser/root_window_manager.h"
#include "engine/app.h"
#include "platform/window_message.h"
#include "tests/support/temp_dir.h"
#include "zavenko/bridge/zav_scheme.h"
#include "zavenko/util/command_line_token.h"

namespace zavenko {

class WindowTestContext : public MainContext {
 public:
  explicit WindowTestContext(std::string dir) : dir_(std::move(dir)) {}
  std::string GetConsoleLogPath() override { return dir_ + "console.log"; }
  std::string GetDownloadPath(const std::string& name) override { return dir_ + name; }
  std::string GetAppWorkingDirectory() override { return dir_; }
  std::string GetAppDirectory() override { return dir_; }
  std::string GetMainURL() override { return "http://webapps/rorivivozu/index.html"; }
  uint32_t GetBackgroundColor() override { return background; }
  void PopulateSettings(engine::Settings*) override {}
  void PopulateBrowserSettings(engine::BrowserSettings*) override {}
  void PopulateOsrSettings(OsrRendererSettings* s) override { *s = osr; }
  RootWindowManager* GetRootWindowManager() override { return manager.get(); }

  std::unique_ptr<RootWindowManager> manager;
  uint32_t background = 0xFFFFFFFF;
  OsrRendererSettings osr;

 private:
  const std::string dir_;
};

// Starts the engine with the web-process extension from `extension_dir` over the program
// folder `dir`, and waits until no other test holds the main window's name for the manager
// to take. Not ephemeral: WebKit hands no console record of an ephemeral session to the web
// process's console signal. False when the engine cannot start (no display).
inline bool StartWindowEngine(const std::string& extension_dir, const zavtest::TempDir& dir) {
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
  engine::Settings settings;
  settings.extension_dir = extension_dir;
  settings.extension_init_data = dir.path();
  settings.cache_path = dir.Join("cache");
  if (!engine::Initialize(nullptr, nullptr, settings)) return false;
  RegisterSchemeHandlers(dir.path());
  for (int i = 0; i < 400 && platform::WindowExists(kMainWindowClass, kMainWindowTitle); ++i)
    usleep(50 * 1000);
  return true;
}

}  // namespace zavenko
