// The main context of the browser process over the embedding layer. Created and used on the
// main thread.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "browser/main_context.h"
#include "engine/command_line.h"

namespace zavenko {

class MainContextImpl : public MainContext {
 public:
  MainContextImpl(engine::RefPtr<engine::CommandLine> command_line,
                  bool terminate_when_all_windows_closed);
  ~MainContextImpl() override;

  std::string GetConsoleLogPath() override;
  std::string GetDownloadPath(const std::string& file_name) override;
  std::string GetAppWorkingDirectory() override;
  std::string GetAppDirectory() override;
  std::string GetMainURL() override { return main_url_; }
  uint32_t GetBackgroundColor() override { return background_color_; }
  void PopulateSettings(engine::Settings* settings) override;
  void PopulateBrowserSettings(engine::BrowserSettings* settings) override;
  void PopulateOsrSettings(OsrRendererSettings* settings) override;
  RootWindowManager* GetRootWindowManager() override;

  // Starts the engine with `settings` and creates the root window manager; false when the
  // engine refuses to start (no root window manager then).
  bool Initialize(int* argc, char*** argv, const engine::Settings& settings);
  void Shutdown();

 private:
  bool InValidState() const { return initialized_ && !shutdown_; }

  engine::RefPtr<engine::CommandLine> command_line_;
  const bool terminate_when_all_windows_closed_;
  bool initialized_ = false;
  bool shutdown_ = false;
  std::string main_url_;
  std::string app_dir_;  // found on first use
  uint32_t background_color_ = 0xFFFFFFFF;
  std::unique_ptr<RootWindowManager> root_window_manager_;
  const std::thread::id thread_ = std::this_thread::get_id();
};

}  // namespace zavenko
