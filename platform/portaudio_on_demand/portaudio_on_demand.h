// PortAudio opened on the program's first call into it (see portaudio_on_demand.cpp).
#pragma once

namespace platform {

// Opens PortAudio now if no call has yet; its handle, through which dlsym also finds the
// libraries it brought (JACK), or nullptr when it cannot be opened. Any thread.
void* PortAudioLibrary();

}  // namespace platform
