// GDK key values and modifier states as the shell's key rules read them.
#include "engine/impl/key_map.h"

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace zavenko {
namespace engine {
namespace impl {
namespace {

TEST(KeyMap, KeyValuesGiveWindowsKeyCodes) {
  struct Case {
    unsigned keyval;
    int code;
    bool key_pad;
  } cases[] = {
      {GDK_KEY_a, 'A', false},
      {GDK_KEY_Z, 'Z', false},
      {GDK_KEY_7, '7', false},
      {GDK_KEY_exclam, '1', false},  // Shift+1 is still the "1" key
      {GDK_KEY_space, 0x20, false},
      {GDK_KEY_BackSpace, 0x08, false},
      {GDK_KEY_Return, 0x0D, false},
      {GDK_KEY_ISO_Left_Tab, 0x09, false},  // Shift+Tab
      {GDK_KEY_F1, 0x70, false},
      {GDK_KEY_F12, 0x7B, false},
      {GDK_KEY_Delete, 0x2E, false},
      {GDK_KEY_Home, 0x24, false},
      {GDK_KEY_Left, 0x25, false},
      {GDK_KEY_KP_0, 0x60, true},
      {GDK_KEY_KP_9, 0x69, true},
      {GDK_KEY_KP_Insert, 0x60, true},  // key pad 0 without Num Lock
      {GDK_KEY_KP_Add, 0x6B, true},
      {GDK_KEY_KP_Subtract, 0x6D, true},
      {GDK_KEY_KP_Enter, 0x0D, true},
      // Punctuation has codes of its own, never those of the zoom keys or of Space.
      {GDK_KEY_grave, 0xC0, false},
      {GDK_KEY_plus, 0xBB, false},
      {GDK_KEY_minus, 0xBD, false},
      {GDK_KEY_period, 0xBE, false},
      {GDK_KEY_parenleft, '9', false},
      // Keys without a code.
      {GDK_KEY_Cyrillic_a, 0, false},
      {GDK_KEY_VoidSymbol, 0, false},
      {0, 0, false},
      {0xFFFFFFFFu, 0, false},
  };
  for (const Case& c : cases) {
    uint32_t modifiers = kShiftFlag;
    EXPECT_EQ(WindowsKeyCode(c.keyval, &modifiers), c.code) << std::hex << c.keyval;
    EXPECT_EQ(modifiers, kShiftFlag | (c.key_pad ? kKeyPadFlag : 0)) << std::hex << c.keyval;
  }
}

TEST(KeyMap, ModifierStatesGiveShiftControlAndAltOnly) {
  struct Case {
    unsigned state;
    uint32_t flags;
  } cases[] = {
      {0, 0},
      {GDK_SHIFT_MASK, kShiftFlag},
      {GDK_CONTROL_MASK, kControlFlag},
      {GDK_MOD1_MASK, kAltFlag},
      {GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK, kShiftFlag | kControlFlag | kAltFlag},
      {GDK_LOCK_MASK | GDK_MOD2_MASK | GDK_SUPER_MASK | GDK_BUTTON1_MASK, 0},  // Caps, Num Lock
  };
  for (const Case& c : cases) EXPECT_EQ(ModifierFlags(c.state), c.flags) << std::hex << c.state;
}

}  // namespace
}  // namespace impl
}  // namespace engine
}  // namespace zavenko
