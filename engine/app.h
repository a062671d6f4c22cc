// Starting the engine in the browser process, its message loop, browser windows and messages
// to every renderer. UI thread unless said otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/browser.h"
#include "engine/client.h"
#include "engine/process_message.h"

namespace zavenko {
namespace engine {

struct Settings {
  // Folder of the web-process extension; must be set before the first web process starts.
  std::string extension_dir;
  // Handed to the renderer role of every web process.
  std::string extension_init_data;
  // No disk cache, cookies or storage: for tests.
  bool ephemeral = false;
  std::string cache_path;
  std::string locale;
  // Recorded for the shell; the GTK main loop serves both loop kinds.
  bool multi_threaded_message_loop = false;
  bool windowless_rendering_enabled = false;
  bool no_sandbox = true;  // WebKit's sandbox stays off: the renderer writes program files
  uint32_t background_color = 0xFFFFFFFF;  // ARGB
};

// Where a browser keeps its cookies, storage and HTTP cache: what the engine calls its network
// session.
struct RequestContextSettings {
  // False: the program's one context, made by Initialize from Settings and shared by every
  // browser that does not ask for its own.
  bool own = false;
  // With `own`: the folder of the browser's cookies and storage, and the folder of its HTTP
  // cache ("" takes `data_path`). An empty `data_path` keeps everything in memory only.
  std::string data_path;
  std::string cache_path;
};

struct BrowserSettings {
  int windowless_frame_rate = 30;
  RequestContextSettings request_context;
};

// Initialises GTK, starts the IO and FILE threads, creates the web context and registers the
// program's "vidavo" scheme (secure, CORS-enabled and display-isolated: its pages share the
// origin "vidavo://webapps", and no page of another origin may show them). False when there
// is no display.
bool Initialize(int* argc, char*** argv, const Settings& settings);
// Closes every browser, stops the IO and FILE threads.
void Shutdown();
bool IsInitialized();

// The GTK main loop; both loop kinds of the shell run on it.
void RunMessageLoop();
void QuitMessageLoop();
// Runs pending main-loop work, waiting until `done` answers true or `timeout_ms` has passed;
// answers `done()`. For tests and start-up code that must wait for the engine.
bool RunMessageLoopUntil(const std::function<bool()>& done, int timeout_ms);

struct WindowInfo {
  int width = 700;
  int height = 450;
  bool decorated = true;
  std::string title;
  // Off-screen browsers: where the page paints nothing, it stays see-through.
  bool transparent = false;
};

// Opens a window holding one browser on `url`. A browser in a context of its own still gets
// the program's scheme, web-process extension and messages to every renderer.
RefPtr<Browser> CreateBrowser(RefPtr<ClientHandler> client, const WindowInfo& window,
                              const std::string& url,
                              const BrowserSettings& settings = BrowserSettings());
// Browser with the given id, or null.
RefPtr<Browser> GetBrowserById(int id);

// Horizontal logical pixels per inch of the screen divided by 96 (1.0 when unknown).
float GetScreenScaleFactor();

// Any thread; reaches every web process, also ones started later.
bool SendProcessMessageToAllRenderers(RefPtr<ProcessMessage> message);

// Starts deleting every cookie of every open context. False before Initialize.
bool DeleteAllCookies();

// What the browser shows, as 32-bit ARGB pixels (row after row).
struct Snapshot {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  bool ok() const { return width > 0 && height > 0; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// Calls `done` on the UI thread; `png_path` non-empty also writes a PNG file.
void TakeSnapshot(RefPtr<Browser> browser, const std::string& png_path,
                  std::function<void(const Snapshot&)> done);

}  // namespace engine
}  // namespace zavenko
