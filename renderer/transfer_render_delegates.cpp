/*
 * Sorts three kinds of browser message by name and passes them to the process's ZavRunner. A
 * delegate answers false for a name that is not its own, and true once the name matches, even if
 * there is no runner or the content is rejected. Download and upload messages reach the runner
 * within the call, while a recording message is first checked against a fixed layout and then
 * delivered by a task posted to the RENDERER thread. The createRenderDelegates functions put the
 * delegates into the set that the caller passes in.
 */
#include "renderer/transfer_render_delegates.h"

#include "engine/thread.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {

using engine::Browser;
using engine::ProcessMessage;
using engine::RefPtr;
using engine::ValueType;

bool UzfDownloadRenderDelegate::OnProcessMessageReceived(ClientAppRenderer* app,
                                                         RefPtr<Browser> browser,
                                                         RefPtr<ProcessMessage> message) {
  if (!message || message->GetName() != "JsExt.UzfDownload") return false;
  if (ZavRunner* runner = ZavRunner::Get()) runner->OnUzfDownloadMessage(message);
  return true;
}

bool WavUploadRenderDelegate::OnProcessMessageReceived(ClientAppRenderer* app,
                                                       RefPtr<Browser> browser,
                                                       RefPtr<ProcessMessage> message) {
  if (!message || message->GetName() != "JsExt.WavUpload") return false;
  if (ZavRunner* runner = ZavRunner::Get()) runner->OnWavUploadMessage(message);
  return true;
}

bool RecordingRenderDelegate::OnProcessMessageReceived(ClientAppRenderer* app,
                                                       RefPtr<Browser> browser,
                                                       RefPtr<ProcessMessage> message) {
  if (!message || message->GetName() != "JsExt.Recording") return false;
  const engine::ListValue& a = message->args();
  static const ValueType kLayout[] = {ValueType::kString, ValueType::kString, ValueType::kInt,
                                      ValueType::kInt,    ValueType::kString, ValueType::kString,
                                      ValueType::kInt};
  // The size is checked before the types, so GetType is asked only for slots that exist. A message
  // of another shape is dropped but still claimed. DeliverRecordingMessage relies on this check
  // when it reads slot 1 as a string and slot 2 as an integer.
  if (a.GetSize() != 7) return true;
  for (size_t i = 0; i < 7; ++i)
    if (a.GetType(i) != kLayout[i]) return true;
  // The lambda copies the RefPtr, which keeps the message alive until the task runs, after this
  // call has returned.
  engine::PostTask(engine::ThreadId::RENDERER,
                   [message] { binding_recording_post::DeliverRecordingMessage(message); });
  return true;
}

namespace binding_uzfdownload {
void createRenderDelegates(ClientAppRenderer::DelegateSet& delegates) {
  // The set compares addresses, so a second call would add a second delegate instead of being
  // ignored as a duplicate.
  delegates.insert(RefPtr<ClientAppRenderer::Delegate>(new UzfDownloadRenderDelegate()));
}
}  // namespace binding_uzfdownload

namespace binding_wavupload {
void createRenderDelegates(ClientAppRenderer::DelegateSet& delegates) {
  delegates.insert(RefPtr<ClientAppRenderer::Delegate>(new WavUploadRenderDelegate()));
}
}  // namespace binding_wavupload

namespace binding_recording_post {
void createRenderDelegates(ClientAppRenderer::DelegateSet& delegates) {
  delegates.insert(RefPtr<ClientAppRenderer::Delegate>(new RecordingRenderDelegate()));
}

void DeliverRecordingMessage(RefPtr<ProcessMessage> message) {
  // Looked up when the task runs and not when it was posted, so a runner that is gone by then
  // simply ends the delivery.
  ZavRunner* runner = ZavRunner::Get();
  if (!runner || !message) return;
  runner->OnRecordingMessage(message->args().GetString(1), message->args().GetInt(2), message);
}
}  // namespace binding_recording_post

}  // namespace zavenko
