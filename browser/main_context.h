// The browser process's single holder of start-up state: the command line, the main address,
// the background colour, the program folder, and the root window manager. One instance per
// process, reached through MainContext::Get; main thread.
#pragma once

#include <cstdint>
#include <string>

#include "engine/app.h"

namespace zavenko {

class RootWindowManager;

// Settings of the off-screen renderer.
struct OsrRendererSettings {
  bool transparent = false;
  bool show_update_rect = false;
  uint32_t background_color = 0xFFFFFFFF;
};

class MainContext {
 public:
  // The instance of this process; null when none lives.
  static MainContext* Get();

  virtual std::string GetConsoleLogPath() = 0;
  // The user's documents folder (created when missing), "/" and `file_name`; "" when the
  // folder cannot be determined.
  virtual std::string GetDownloadPath(const std::string& file_name) = 0;
  // The current folder with a trailing "/"; "" on failure.
  virtual std::string GetAppWorkingDirectory() = 0;
  // The program's folder with a trailing "/", found once and kept; "" when unknown.
  virtual std::string GetAppDirectory() = 0;
  virtual std::string GetMainURL() = 0;
  virtual uint32_t GetBackgroundColor() = 0;
  virtual void PopulateSettings(engine::Settings* settings) = 0;
  virtual void PopulateBrowserSettings(engine::BrowserSettings* settings) = 0;
  virtual void PopulateOsrSettings(OsrRendererSettings* settings) = 0;
  // Valid between a successful initialisation and the shutdown.
  virtual RootWindowManager* GetRootWindowManager() = 0;

 protected:
  // Registers the instance; a second live instance is a programming error.
  MainContext();
  virtual ~MainContext();

 private:
  MainContext(const MainContext&) = delete;
  MainContext& operator=(const MainContext&) = delete;
};

}  // namespace zavenko
