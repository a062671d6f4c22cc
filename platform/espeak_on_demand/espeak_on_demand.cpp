// The eSpeak NG functions the lexicon calls, each opening the installed eSpeak NG (with its
// PulseAudio output) on its first use. When it cannot be opened it answers as eSpeak NG does
// when its data cannot be read: EE_INTERNAL_ERROR, and no phonemes. Any thread.
#include <espeak-ng/speak_lib.h>

#include <mutex>

#include "platform/library_on_demand/library_on_demand.h"

namespace {

constexpr char kLibrary[] = "libespeak-ng.so.1";

#define ZAV_ESPEAK_FUNCTIONS(X)                                                               \
  X(int, espeak_Initialize,                                                                   \
    (espeak_AUDIO_OUTPUT output, int buffer, const char* path, int options),                  \
    (output, buffer, path, options), EE_INTERNAL_ERROR)                                       \
  X(espeak_ERROR, espeak_SetVoiceByName, (const char* name), (name), EE_INTERNAL_ERROR)       \
  X(const char*, espeak_TextToPhonemes, (const void** text, int text_mode, int phoneme_mode), \
    (text, text_mode, phoneme_mode), nullptr)

struct Table {
  ZAV_ESPEAK_FUNCTIONS(ZAV_ON_DEMAND_MEMBER)
};

Table g_table;
void* g_library = nullptr;

bool Ready() {
  static std::once_flag once;
  return platform::OpenTableOnce(once, g_library, kLibrary, g_table,
                                 [](void* library, Table& table) {
                                   bool found = true;
                                   ZAV_ESPEAK_FUNCTIONS(ZAV_ON_DEMAND_FIND)
                                   return found;
                                 }) != nullptr;
}

}  // namespace

extern "C" {

ZAV_ESPEAK_FUNCTIONS(ZAV_ON_DEMAND_DEFINE)

}  // extern "C"
