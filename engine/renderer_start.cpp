#include "engine/renderer_start.h"

#include <mutex>
#include <string>
#include <utility>

namespace zavenko {
namespace engine {
namespace {

std::mutex g_mutex;  // guards both below
std::vector<RefPtr<ProcessMessage>> g_kept;
AllRenderersSender g_sender;

}  // namespace

bool SendToAllRenderersAndKeep(RefPtr<ProcessMessage> message) {
  if (!message) return false;
  AllRenderersSender sender;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    bool replaced = false;
    for (auto& kept : g_kept) {
      if (kept->GetName() == message->GetName()) {
        kept = message->Copy();
        replaced = true;
      }
    }
    if (!replaced) g_kept.push_back(message->Copy());
    sender = g_sender;
  }
  // Kept first: a web process starting meanwhile gets the message at start, perhaps twice,
  // never not at all.
  return sender ? sender(message->Copy()) : false;
}

std::vector<RefPtr<ProcessMessage>> KeptRendererMessages() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<RefPtr<ProcessMessage>> out;
  for (const auto& m : g_kept) out.push_back(m->Copy());
  return out;
}

void ClearKeptRendererMessages() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_kept.clear();
}

void SetAllRenderersSender(AllRenderersSender sender) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_sender = std::move(sender);
}

}  // namespace engine
}  // namespace zavenko
