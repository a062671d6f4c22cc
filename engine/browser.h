// A browser (one web view with its pages) and its frames, as both processes see them. The
// browser id is the same on both sides. Browser-side objects live on the UI thread, renderer
// objects on the RENDERER thread; SendProcessMessage may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/process_message.h"
#include "engine/program_page.h"
#include "engine/ref_counted.h"

namespace zavenko {
namespace engine {

class Browser;

class Frame : public RefCounted {
 public:
  virtual int64_t GetIdentifier() const = 0;
  virtual std::string GetName() const = 0;
  virtual std::string GetURL() const = 0;
  virtual bool IsMain() const = 0;
  // Renderer side: whether the frame's document may be given the program's natives: a page
  // of the program that the program itself put there (the top document, or a frame whose
  // frames above are all program pages, none of them sandboxed). The base goes by the
  // address alone.
  virtual bool IsProgramFrame() const { return IsProgramPage(GetURL()); }
  // False once the frame has gone.
  virtual bool IsValid() const = 0;
  virtual RefPtr<Browser> GetBrowser() const = 0;
  virtual void LoadURL(const std::string& url) = 0;
  // Shows `html` as if it had been loaded from `url`.
  virtual void LoadString(const std::string& html, const std::string& url) = 0;
  // Browser side: runs `code` in this frame's document as the page's own script, on the UI
  // thread, and drops its result. Only the main frame runs it; the base does nothing.
  virtual void ExecuteJavaScript(const std::string& code) { (void)code; }
};

class Browser : public RefCounted {
 public:
  virtual int GetIdentifier() const = 0;
  virtual bool IsSame(const RefPtr<Browser>& other) const {
    return other && other->GetIdentifier() == GetIdentifier();
  }
  virtual RefPtr<Frame> GetMainFrame() = 0;
  // Null when no such frame is known.
  virtual RefPtr<Frame> GetFrame(int64_t id) = 0;
  virtual std::vector<int64_t> GetFrameIdentifiers() = 0;
  // Browser side: to this browser's renderer; renderer side: to the browser process. Any
  // thread; messages from one thread keep their order; a closed browser drops them.
  virtual bool SendProcessMessage(RefPtr<ProcessMessage> message) = 0;
  // Host operations (browser side; the renderer's answer is a no-op).
  virtual void CloseBrowser() = 0;
  virtual bool IsClosed() const = 0;
  // Shows the desktop's folder chooser titled `title`, owned by this browser's window, and
  // returns at once; `done` runs later on the UI thread with the chosen folder's path, or ""
  // when the user cancelled or no chooser could be shown. Any thread. The base answers ""
  // at once, on the calling thread.
  virtual void ChooseFolder(const std::string& title,
                            std::function<void(const std::string& path)> done) {
    (void)title;
    if (done) done(std::string());
  }
};

}  // namespace engine
}  // namespace zavenko
