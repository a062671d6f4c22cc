// Construction of the renderer application and the relay of every render-process event.
#include "renderer/client_app_renderer.h"

#include "renderer/client_renderer.h"
#include "renderer/transfer_render_delegates.h"
#include "renderer/zav_renderer_delegate.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/build_settings.h"

namespace zavenko {

using engine::Browser;
using engine::Frame;
using engine::JsContext;
using engine::ProcessMessage;
using engine::RefPtr;

namespace {

// The web process's executable is the engine's, not ours: the program folder comes from the
// browser process, and its "zavclient.ini" is read before the runner is built, since the
// runner and what it builds take their addresses from the settings.
std::unique_ptr<ZavRunner> RunnerWithSettingsOf(const std::string& program_folder) {
  // Called from the constructor's initializer list, because a statement in the constructor's body
  // would run only after runner_ had been built.
  InitBuildSettings(program_folder);
  return std::make_unique<ZavRunner>();
}

}  // namespace

// By the time the body runs, the settings have been read and the runner exists, so
// GetBuildSettings() can be asked for the addresses.
ClientAppRenderer::ClientAppRenderer(const std::string& program_folder)
    : runner_(RunnerWithSettingsOf(program_folder)) {
  CreateDelegates(delegates_);
  BuildSettings settings = GetBuildSettings();
  runner_->SetAppDir(program_folder);
  runner_->SetServerUrl(settings.server_base);
  runner_->SetApiUrl(settings.interface_base);
  runner_->SetClientVersion("2.0");
  // Comes last, when the runner already has its folder, both addresses and its version, and the
  // delegates are in place.
  runner_->InitializeRenderer(std::string());
}

// The runner is shut down while it and the delegates still exist, then destroyed, and only then
// are the delegates let go. Left to the implicit destruction of members, the order would depend on
// how the class declares them.
ClientAppRenderer::~ClientAppRenderer() {
  runner_->ShutdownRenderer();
  runner_.reset();
  delegates_.clear();
}

// The insertions give no position, so the order in which delegates are later asked is up to
// DelegateSet, not to the order of these calls.
void ClientAppRenderer::CreateDelegates(DelegateSet& delegates) {
  delegates.insert(RefPtr<Delegate>(new ClientRenderer()));
  zav_renderer_delegate::createRenderDelegates(delegates);
  binding_uzfdownload::createRenderDelegates(delegates);
  binding_wavupload::createRenderDelegates(delegates);
  binding_recording_post::createRenderDelegates(delegates);
}

void ClientAppRenderer::OnRenderThreadCreated(const engine::ListValue& extra) {
  // The set is walked directly, here and in the other relays, so a delegate must not cause
  // delegates_ to change while it handles an event.
  for (const auto& d : delegates_) d->OnRenderThreadCreated(this, extra);
}

void ClientAppRenderer::OnWebKitInitialized() {
  for (const auto& d : delegates_) d->OnWebKitInitialized(this);
}

void ClientAppRenderer::OnBrowserCreated(RefPtr<Browser> browser) {
  for (const auto& d : delegates_) d->OnBrowserCreated(this, browser);
}

void ClientAppRenderer::OnBrowserDestroyed(RefPtr<Browser> browser) {
  for (const auto& d : delegates_) d->OnBrowserDestroyed(this, browser);
}

// The first delegate with a handler wins and the rest are not asked; null when none has one.
RefPtr<engine::RefCounted> ClientAppRenderer::GetLoadHandler() {
  for (const auto& d : delegates_) {
    RefPtr<engine::RefCounted> handler = d->GetLoadHandler(this);
    if (handler) return handler;
  }
  return nullptr;
}

bool ClientAppRenderer::OnBeforeNavigation(RefPtr<Browser> browser, RefPtr<Frame> frame,
                                           const std::string& url, int navigation_type,
                                           bool is_redirect) {
  // The first true ends the walk: if the second of five delegates returns true, the other three
  // never hear of this navigation.
  for (const auto& d : delegates_)
    if (d->OnBeforeNavigation(this, browser, frame, url, navigation_type, is_redirect)) return true;
  return false;
}

void ClientAppRenderer::OnContextCreated(RefPtr<Browser> browser, RefPtr<Frame> frame,
                                         RefPtr<JsContext> context) {
  for (const auto& d : delegates_) d->OnContextCreated(this, browser, frame, context);
}

void ClientAppRenderer::OnContextReleased(RefPtr<Browser> browser, RefPtr<Frame> frame,
                                          RefPtr<JsContext> context) {
  for (const auto& d : delegates_) d->OnContextReleased(this, browser, frame, context);
}

void ClientAppRenderer::OnUncaughtException(RefPtr<Browser> browser, RefPtr<Frame> frame,
                                            RefPtr<JsContext> context, const std::string& exception,
                                            const std::string& stack) {
  for (const auto& d : delegates_)
    d->OnUncaughtException(this, browser, frame, context, exception, stack);
}

void ClientAppRenderer::OnFocusedNodeChanged(RefPtr<Browser> browser, RefPtr<Frame> frame,
                                             RefPtr<DomNode> node) {
  for (const auto& d : delegates_) d->OnFocusedNodeChanged(this, browser, frame, node);
}

// A delegate should return true only for a message it has handled, since that keeps the message
// from the delegates after it. False means that none took it.
bool ClientAppRenderer::OnProcessMessageReceived(RefPtr<Browser> browser,
                                                 RefPtr<ProcessMessage> message) {
  // The source is always the browser process; it is not examined.
  for (const auto& d : delegates_)
    if (d->OnProcessMessageReceived(this, browser, message)) return true;
  return false;
}

}  // namespace zavenko
