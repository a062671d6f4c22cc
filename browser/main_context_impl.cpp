/*
 * Turns the command line into engine, browser and off-screen settings, and starts and stops the
 * engine. The constructor settles the main address and background colour, so the engine settings
 * can be filled before Initialize takes them. Initialize creates the root window manager, which
 * lives until Shutdown. Asserts hold both calls to one successful start and one stop, on the
 * thread that constructed the object.
 */
#include "browser/main_context_impl.h"

#include <cassert>

#include "browser/root_window_manager.h"
#include "browser/window_util.h"
#include "engine/program_page.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

MainContextImpl::MainContextImpl(engine::RefPtr<engine::CommandLine> command_line,
                                 bool terminate_when_all_windows_closed)
    : command_line_(std::move(command_line)),
      terminate_when_all_windows_closed_(terminate_when_all_windows_closed) {
  assert(command_line_.get());
  main_url_ = std::string(engine::kProgramPagePrefix) + kPagesFolder + "/index.html";
  if (command_line_ && command_line_->HasSwitch("background-color")) {
    uint32_t color = 0;
    // A value that does not parse leaves background_color_ at its default, 0xFFFFFFFF.
    if (ParseCssColor(command_line_->GetSwitchValue("background-color"), false, &color))
      background_color_ = color;
  }
}

// An object that never started, or whose Initialize failed, may be destroyed directly; after a
// successful start Shutdown must come first.
MainContextImpl::~MainContextImpl() { assert(!initialized_ || shutdown_); }

std::string MainContextImpl::GetConsoleLogPath() {
  // When the working folder is unknown this is the bare relative name "console.log".
  return GetAppWorkingDirectory() + "console.log";
}

std::string MainContextImpl::GetDownloadPath(const std::string& file_name) {
  std::string docs = GetDocumentsFolder();
  return docs.empty() ? std::string() : docs + "/" + file_name;
}

std::string MainContextImpl::GetAppWorkingDirectory() { return GetWorkingFolder(); }

std::string MainContextImpl::GetAppDirectory() {
  // Only a found folder is kept: after an empty answer the next call looks again.
  if (app_dir_.empty()) app_dir_ = GetProgramFolder();
  return app_dir_;
}

void MainContextImpl::PopulateSettings(engine::Settings* settings) {
  settings->multi_threaded_message_loop = command_line_->HasSwitch("multi-threaded-message-loop");
  settings->cache_path = command_line_->GetSwitchValue("cache-path");
  if (command_line_->HasSwitch("off-screen-rendering-enabled"))
    settings->windowless_rendering_enabled = true;
  settings->background_color = background_color_;
  // The cache always lives in the program folder, whatever "cache-path" said.
  ZavRunner* runner = ZavRunner::Get();
  // The folder name is appended with no separator, so the program folder must end in "/".
  settings->cache_path = (runner ? runner->GetAppDir() : GetAppDirectory()) + kBrowserCacheFolder;
  settings->locale = "zh-CN";
}

void MainContextImpl::PopulateBrowserSettings(engine::BrowserSettings* settings) {
  // Without the switch the frame rate already in `settings` stays.
  if (command_line_->HasSwitch("off-screen-frame-rate"))
    settings->windowless_frame_rate =
        static_cast<int>(ReadLeadingInt64(command_line_->GetSwitchValue("off-screen-frame-rate")));
}

void MainContextImpl::PopulateOsrSettings(OsrRendererSettings* settings) {
  settings->transparent = command_line_->HasSwitch("transparent-painting-enabled");
  settings->show_update_rect = command_line_->HasSwitch("show-update-rect");
  settings->background_color = background_color_;
}

RootWindowManager* MainContextImpl::GetRootWindowManager() {
  assert(InValidState());
  return root_window_manager_.get();
}

bool MainContextImpl::Initialize(int* argc, char*** argv, const engine::Settings& settings) {
  assert(std::this_thread::get_id() == thread_);
  assert(!initialized_);
  assert(!shutdown_);
  // The engine comes first: if it refuses, no window manager is made and initialized_ stays false,
  // so Shutdown must not be called.
  if (!engine::Initialize(argc, argv, settings)) return false;
  root_window_manager_ =
      std::make_unique<RootWindowManager>(terminate_when_all_windows_closed_, command_line_);
  initialized_ = true;
  return true;
}

void MainContextImpl::Shutdown() {
  assert(std::this_thread::get_id() == thread_);
  assert(initialized_);
  assert(!shutdown_);
  // The window manager goes while the engine is still running, so its destructor does not run
  // against a stopped engine.
  root_window_manager_.reset();
  engine::Shutdown();
  shutdown_ = true;
}

}  // namespace zavenko
