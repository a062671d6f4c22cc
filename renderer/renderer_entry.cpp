// The web-process extension's entry: the renderer role of the program starts here. The
// browser process hands over the program folder as the start-up text; without it the folder
// is the parent of the extension's own folder (the extension lives in "<program>/webext/").
#include <dlfcn.h>

#include <string>

#include "engine/render_handler.h"
#include "renderer/client_app_renderer.h"

namespace {

std::string FolderOfThisModule() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&FolderOfThisModule), &info) || !info.dli_fname) return "";
  std::string path = info.dli_fname;
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  path.erase(slash);  // the extension folder
  slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

namespace zavenko {
namespace engine {

RefPtr<RenderProcessHandler> CreateRenderProcessHandler(const std::string& initialization_data) {
  std::string folder = initialization_data.empty() ? FolderOfThisModule() : initialization_data;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return RefPtr<RenderProcessHandler>(new ClientAppRenderer(folder));
}

}  // namespace engine
}  // namespace zavenko
