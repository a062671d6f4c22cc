// Messages for every web process, the running ones and those started later (a new window, a
// web process started again after a crash): the layer keeps the last message of each name and
// hands the kept ones to each new web process before its first page. Any thread.
#pragma once

#include <functional>
#include <vector>

#include "engine/process_message.h"
#include "engine/ref_counted.h"

namespace zavenko {
namespace engine {

// Keeps `message` (replacing a kept one of the same name), then sends it to every running
// web process. False when no sender is installed (no engine runs): it is still kept.
bool SendToAllRenderersAndKeep(RefPtr<ProcessMessage> message);
// Copies of the kept messages, in the order their names were first kept.
std::vector<RefPtr<ProcessMessage>> KeptRendererMessages();
void ClearKeptRendererMessages();

// What reaches the running web processes; the layer installs its own when it starts, tests
// of the code above it may install a recorder. An empty function removes it.
using AllRenderersSender = std::function<bool(RefPtr<ProcessMessage>)>;
void SetAllRenderersSender(AllRenderersSender sender);

}  // namespace engine
}  // namespace zavenko
