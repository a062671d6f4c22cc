// The renderer delegates that carry the browser's replies of long-running jobs back to the
// page: unit downloads, recording uploads and recordings made in the browser. Each claims
// exactly one message name and hands it to the renderer's runner. RENDERER thread.
#pragma once

#include "renderer/client_app_renderer.h"

namespace zavenko {

class UzfDownloadRenderDelegate : public ClientAppRenderer::Delegate {
 public:
  bool OnProcessMessageReceived(ClientAppRenderer* app, engine::RefPtr<engine::Browser> browser,
                                engine::RefPtr<engine::ProcessMessage> message) override;
};

class WavUploadRenderDelegate : public ClientAppRenderer::Delegate {
 public:
  bool OnProcessMessageReceived(ClientAppRenderer* app, engine::RefPtr<engine::Browser> browser,
                                engine::RefPtr<engine::ProcessMessage> message) override;
};

class RecordingRenderDelegate : public ClientAppRenderer::Delegate {
 public:
  bool OnProcessMessageReceived(ClientAppRenderer* app, engine::RefPtr<engine::Browser> browser,
                                engine::RefPtr<engine::ProcessMessage> message) override;
};

namespace binding_uzfdownload {
void createRenderDelegates(ClientAppRenderer::DelegateSet& delegates);
}  // namespace binding_uzfdownload

namespace binding_wavupload {
void createRenderDelegates(ClientAppRenderer::DelegateSet& delegates);
}  // namespace binding_wavupload

namespace binding_recording_post {
void createRenderDelegates(ClientAppRenderer::DelegateSet& delegates);
// Hands a recording message to the page's recording callback.
void DeliverRecordingMessage(engine::RefPtr<engine::ProcessMessage> message);
}  // namespace binding_recording_post

}  // namespace zavenko
