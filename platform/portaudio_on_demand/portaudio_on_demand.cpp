// The PortAudio functions the program calls, each opening the installed PortAudio (with its
// ALSA and JACK back ends) on its first use. When it cannot be opened every call answers as
// PortAudio does before it is initialised: paNotInitialized, or no device. Any thread.
#include "platform/portaudio_on_demand/portaudio_on_demand.h"

#include <portaudio.h>

#include <mutex>

#include "platform/library_on_demand/library_on_demand.h"

namespace {

// ZAV_ON_DEMAND_FIND refers to this constant by name, so it must keep the name kLibrary.
constexpr char kLibrary[] = "libportaudio.so.2";

// One row yields a table member, a look-up and a definition, so adding a function here is enough
// to cover it. The parameters must agree with portaudio.h, whose declarations these definitions
// meet. The last column is evaluated only when Ready() is false, and only ZAV_ON_DEMAND_DEFINE
// uses it, which is why it can name MissingErrorText before that is declared.
#define ZAV_PORTAUDIO_FUNCTIONS(X)                                                                 \
  X(PaError, Pa_Initialize, (), (), paNotInitialized)                                              \
  X(PaError, Pa_Terminate, (), (), paNotInitialized)                                               \
  X(PaHostApiIndex, Pa_HostApiTypeIdToHostApiIndex, (PaHostApiTypeId type), (type),                \
    paNotInitialized)                                                                              \
  X(const PaHostApiInfo*, Pa_GetHostApiInfo, (PaHostApiIndex api), (api), nullptr)                 \
  X(PaDeviceIndex, Pa_GetDeviceCount, (), (), paNotInitialized)                                    \
  X(const PaDeviceInfo*, Pa_GetDeviceInfo, (PaDeviceIndex device), (device), nullptr)              \
  X(PaError, Pa_IsFormatSupported,                                                                 \
    (const PaStreamParameters* in, const PaStreamParameters* out, double rate), (in, out, rate),   \
    paNotInitialized)                                                                              \
  X(PaError, Pa_OpenStream,                                                                        \
    (PaStream * *stream, const PaStreamParameters* in, const PaStreamParameters* out, double rate, \
     unsigned long frames, PaStreamFlags flags, PaStreamCallback* callback, void* data),           \
    (stream, in, out, rate, frames, flags, callback, data), paNotInitialized)                      \
  X(PaError, Pa_StartStream, (PaStream * stream), (stream), paNotInitialized)                      \
  X(PaError, Pa_StopStream, (PaStream * stream), (stream), paNotInitialized)                       \
  X(PaError, Pa_AbortStream, (PaStream * stream), (stream), paNotInitialized)                      \
  X(PaError, Pa_CloseStream, (PaStream * stream), (stream), paNotInitialized)                      \
  X(PaError, Pa_IsStreamActive, (PaStream * stream), (stream), paNotInitialized)                   \
  X(const char*, Pa_GetErrorText, (PaError error), (error), MissingErrorText(error))

// PortAudio's own words for the only error it answers without itself.
const char* MissingErrorText(PaError error) {
  return error == paNotInitialized ? "PortAudio not initialized" : "Invalid error code";
}

struct Table {
  ZAV_PORTAUDIO_FUNCTIONS(ZAV_ON_DEMAND_MEMBER)
};

// Written once inside call_once and read only after Ready() has returned true, so the calls need
// no lock of their own.
Table g_table;
// Stays null unless every look-up succeeded, so a non-null handle also means that g_table is
// complete.
void* g_library = nullptr;

// A failed opening is not tried again: the callback returns normally, which uses up the once flag,
// and later calls find g_library still null.
bool Ready() {
  static std::once_flag once;
  return platform::OpenTableOnce(once, g_library, kLibrary, g_table,
                                 [](void* library, Table& table) {
                                   bool found = true;
                                   // The rows expect `library`, `table` and `found` under exactly
                                   // these names.
                                   ZAV_PORTAUDIO_FUNCTIONS(ZAV_ON_DEMAND_FIND)
                                   return found;
                                 }) != nullptr;
}

}  // namespace

namespace platform {

// Goes through Ready() so that g_library is read after the one opening has finished, whichever
// thread did it.
void* PortAudioLibrary() { return Ready() ? g_library : nullptr; }

}  // namespace platform

extern "C" {

// The row for Pa_StopStream, for example, becomes a function that returns Ready() ?
// g_table.Pa_StopStream(stream) : paNotInitialized.
ZAV_PORTAUDIO_FUNCTIONS(ZAV_ON_DEMAND_DEFINE)

}  // extern "C"
