// Private: GDK key values and modifier states in the browser library's terms, which the
// shell's key rules are written in (Windows key codes; EVENTFLAG_* modifiers).
#pragma once

#include <cstdint>

namespace zavenko {
namespace engine {
namespace impl {

constexpr uint32_t kShiftFlag = 2;
constexpr uint32_t kControlFlag = 4;
constexpr uint32_t kAltFlag = 8;
constexpr uint32_t kKeyPadFlag = 512;

// The Windows key code of the key that gives `keyval` on a US layout (0 when it has none);
// a key of the key pad also sets kKeyPadFlag in *modifiers.
int WindowsKeyCode(unsigned keyval, uint32_t* modifiers);
// Shift, Control and Alt of a GDK modifier state.
uint32_t ModifierFlags(unsigned state);

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
