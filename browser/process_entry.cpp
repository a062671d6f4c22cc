#include "browser/process_entry.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "browser/client_app.h"
#include "browser/main_context_impl.h"
#include "browser/main_message_loop.h"
#include "browser/root_window_manager.h"
#include "browser/updater.h"
#include "engine/app.h"
#include "engine/window.h"
#include "platform/single_instance_lock.h"
#include "zavenko/bridge/zav_scheme.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_runner_browser_start.h"
#include "zavenko/util/command_line_token.h"
#include "zavenko/util/crash_reporter.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/log_helper.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

const char kSingleInstanceName[] = "Zavenko-{9DA0BEED-7248-450a-B27C-C0409BDC377D}";
const char kInstanceUndeterminedMessage[] = "无法确定程序是否已在运行，请检查临时文件夹的权限。";

ProcessType GetProcessType(const engine::RefPtr<engine::CommandLine>& command_line) {
  if (!command_line || !command_line->HasSwitch("type")) return ProcessType::kBrowser;
  return command_line->GetSwitchValue("type") == "renderer" ? ProcessType::kRenderer
                                                            : ProcessType::kOther;
}

std::string GetAppVersion() { return "2.0"; }

void ClearBrowserCache(const std::string& cache_folder) {
  if (!PathExists(cache_folder)) return;
  // Each pattern on its own: a missing "index" must not keep the rest.
  for (const char* pattern : {"index", "Cookies", "Visited Links", "*.*"})
    DeleteFilesInFolder(cache_folder, pattern);
  const std::string http_cache = cache_folder + "/WebKitCache";
  if (PathExists(http_cache)) DeleteDirectoryTree(http_cache);
  // The browsers of a context of their own leave a folder each, never used again.
  const std::string contexts = JoinPath(cache_folder, kBrowserContextsFolder);
  if (PathExists(contexts)) DeleteDirectoryTree(contexts);
}

int RunMain(int argc, char** argv) {
  InstallCrashReporter();
  engine::RefPtr<engine::CommandLine> command_line = engine::CommandLine::Create();
  command_line->InitFromArgv(argc, argv);

  // WebKit starts its own web processes; a start in another role has nothing to do.
  if (GetProcessType(command_line) != ProcessType::kBrowser) {
    UninstallCrashReporter();
    return 0;
  }
  engine::RefPtr<ClientAppBrowser> app(new ClientAppBrowser());
  app->OnBeforeCommandLineProcessing(std::string(), command_line);

  auto token = std::make_unique<CommandLineToken>();
  auto instance = std::make_unique<platform::SingleInstanceLock>(kSingleInstanceName);
  if (instance->held_elsewhere()) {
    ActivateRunningInstance(*token);
    return kSecondInstanceExitCode;
  }
  if (instance->undetermined()) {
    // Going on could put a second main window on the same databases. No box: nothing of
    // the desktop is up yet at this point.
    ZAV_LOG("no single-instance lock: no private runtime folder could be had");
    fprintf(stderr,
            "zavclient: %s\nzavclient: the single-instance lock could not be taken: "
            "$XDG_RUNTIME_DIR, the temporary folder's zavenko-%u and the cache folder's "
            "zavenko/run are all missing, not the user's own, links or open to others\n",
            kInstanceUndeterminedMessage, static_cast<unsigned>(geteuid()));
    UninstallCrashReporter();
    return kInstanceUndeterminedExitCode;
  }

  // The settings are read first, so the core and everything it builds use them; the
  // network checks go on while the window shows.
  auto context = std::make_unique<MainContextImpl>(command_line, true);
  const std::string app_dir = context->GetAppDirectory();
  auto runner = StartBrowserNativeSide(app_dir, WideToAnsi(token->GetToken()), GetAppVersion());

  InitUpdater();
  Updater updater;
  runner->SetUpdateChecker(&updater);

  // Reports a crash left behind, outside this start's way.
  std::thread reports([url = CrashReportUrl()] { SendPendingCrashReports(url); });

  engine::Settings settings;
  settings.no_sandbox = true;
  context->PopulateSettings(&settings);
  settings.extension_dir = app_dir + kWebExtensionFolder;
  settings.extension_init_data = app_dir;
  auto loop = std::make_unique<MainMessageLoopStd>();

  int result = kEngineFailedExitCode;
  if (context->Initialize(&argc, &argv, settings)) {
    RegisterSchemeHandlers(app_dir);
    engine::RefPtr<RootWindow> main_window = context->GetRootWindowManager()->CreateRootWindow(
        false, settings.windowless_rendering_enabled, false,
        {0, 0, kLoggedOutWidth, kLoggedOutHeight}, std::string());
    // A crash report holds a picture of this window.
    if (engine::RefPtr<engine::Browser> browser = main_window ? main_window->GetBrowser() : nullptr)
      SetCrashReportWindow(engine::GetNativeWindowId(browser));
    result = loop->Run();
    context->Shutdown();
  } else {
    // Without a display there is nothing to show: stop here rather than open no window.
    ZAV_LOG("the browser engine could not start (no display?)");
    fprintf(stderr, "zavclient: the browser engine could not start (no display?)\n");
  }

  runner->Shutdown();
  loop.reset();
  context.reset();
  CleanupUpdater();
  if (reports.joinable()) reports.join();
  SetCrashReportWindow(0);
  UninstallCrashReporter();
  ClearBrowserCache(app_dir + kBrowserCacheFolder);
  runner->SetUpdateChecker(nullptr);
  runner.reset();
  instance.reset();
  token.reset();
  return result;
}

}  // namespace zavenko
