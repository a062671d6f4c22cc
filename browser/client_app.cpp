#include "browser/client_app.h"

namespace zavenko {
namespace {
engine::RefPtr<engine::CommandLine>& TheCommandLine() {
  static engine::RefPtr<engine::CommandLine> line;
  return line;
}
}  // namespace

engine::RefPtr<engine::CommandLine> ClientAppBrowser::ProcessCommandLine() {
  return TheCommandLine();
}

std::vector<CustomScheme> ClientApp::RegisterCustomSchemes() const {
  return {{"zav", false, true, true}, {"vidavo", true, true, false}};
}

void ClientAppBrowser::OnBeforeCommandLineProcessing(
    const std::string& process_type, engine::RefPtr<engine::CommandLine> command_line) {
  appended_.clear();
  if (!process_type.empty() || !command_line) return;
  TheCommandLine() = command_line;
  auto add = [&](const std::string& name, const std::string& value = std::string()) {
    if (value.empty())
      command_line->AppendSwitch(name);
    else
      command_line->AppendSwitchWithValue(name, value);
    appended_.push_back(value.empty() ? name : name + "=" + value);
  };
  if (command_line->HasSwitch("off-screen-rendering-enabled")) {
    if (!command_line->HasSwitch("disable-extensions") &&
        !command_line->HasSwitch("disable-pdf-extension"))
      add("disable-surfaces");
    if (!command_line->HasSwitch("enable-gpu")) {
      add("disable-gpu");
      add("disable-gpu-compositing");
    }
    add("enable-begin-frame-scheduling");
  }
  if (command_line->HasSwitch("disable-gpu")) {
    add("disable-gpu");
    add("disable-gpu-compositing");
  }
  add("ppapi-flash-path", "pepflash/pepflashplayer32_25_0_0_148.dll");
  add("ppapi-flash-version", "25.0.0.148");
  add("disable-spell-checking");
  add("enable-media-stream");
  add("enable-speech-input");
  add("enable-usermedia-screen-capturing");
}

}  // namespace zavenko
