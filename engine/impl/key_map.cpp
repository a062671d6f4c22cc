// GDK key values to Windows key codes. Codes are per key, not per character: Shift+1 is the
// "1" key. A key without a code answers 0 rather than its key value, because key values of
// punctuation would otherwise pass for other keys' codes (the grave accent's 0x60 is the key
// pad's 0, which resets the zoom).
#include "engine/impl/key_map.h"

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>

namespace zavenko {
namespace engine {
namespace impl {
namespace {

struct KeyCode {
  unsigned keyval;
  int code;
  bool key_pad;
};

constexpr KeyCode kKeys[] = {
    {GDK_KEY_space, 0x20, false},
    {GDK_KEY_BackSpace, 0x08, false},
    {GDK_KEY_Tab, 0x09, false},
    {GDK_KEY_ISO_Left_Tab, 0x09, false},
    {GDK_KEY_Return, 0x0D, false},
    {GDK_KEY_Escape, 0x1B, false},
    {GDK_KEY_Delete, 0x2E, false},
    {GDK_KEY_Insert, 0x2D, false},
    {GDK_KEY_Home, 0x24, false},
    {GDK_KEY_End, 0x23, false},
    {GDK_KEY_Page_Up, 0x21, false},
    {GDK_KEY_Page_Down, 0x22, false},
    {GDK_KEY_Left, 0x25, false},
    {GDK_KEY_Up, 0x26, false},
    {GDK_KEY_Right, 0x27, false},
    {GDK_KEY_Down, 0x28, false},
    {GDK_KEY_Shift_L, 0x10, false},
    {GDK_KEY_Shift_R, 0x10, false},
    {GDK_KEY_Control_L, 0x11, false},
    {GDK_KEY_Control_R, 0x11, false},
    {GDK_KEY_Alt_L, 0x12, false},
    {GDK_KEY_Alt_R, 0x12, false},
    {GDK_KEY_Pause, 0x13, false},
    {GDK_KEY_Caps_Lock, 0x14, false},
    {GDK_KEY_Print, 0x2C, false},
    {GDK_KEY_Menu, 0x5D, false},
    {GDK_KEY_Num_Lock, 0x90, false},
    {GDK_KEY_Scroll_Lock, 0x91, false},
    // US-layout punctuation keys, plain and shifted.
    {GDK_KEY_semicolon, 0xBA, false},
    {GDK_KEY_colon, 0xBA, false},
    {GDK_KEY_equal, 0xBB, false},
    {GDK_KEY_plus, 0xBB, false},
    {GDK_KEY_comma, 0xBC, false},
    {GDK_KEY_less, 0xBC, false},
    {GDK_KEY_minus, 0xBD, false},
    {GDK_KEY_underscore, 0xBD, false},
    {GDK_KEY_period, 0xBE, false},
    {GDK_KEY_greater, 0xBE, false},
    {GDK_KEY_slash, 0xBF, false},
    {GDK_KEY_question, 0xBF, false},
    {GDK_KEY_grave, 0xC0, false},
    {GDK_KEY_asciitilde, 0xC0, false},
    {GDK_KEY_bracketleft, 0xDB, false},
    {GDK_KEY_braceleft, 0xDB, false},
    {GDK_KEY_backslash, 0xDC, false},
    {GDK_KEY_bar, 0xDC, false},
    {GDK_KEY_bracketright, 0xDD, false},
    {GDK_KEY_braceright, 0xDD, false},
    {GDK_KEY_apostrophe, 0xDE, false},
    {GDK_KEY_quotedbl, 0xDE, false},
    // Shifted digits.
    {GDK_KEY_parenright, '0', false},
    {GDK_KEY_exclam, '1', false},
    {GDK_KEY_at, '2', false},
    {GDK_KEY_numbersign, '3', false},
    {GDK_KEY_dollar, '4', false},
    {GDK_KEY_percent, '5', false},
    {GDK_KEY_asciicircum, '6', false},
    {GDK_KEY_ampersand, '7', false},
    {GDK_KEY_asterisk, '8', false},
    {GDK_KEY_parenleft, '9', false},
    // The key pad; without Num Lock its digits arrive as movement keys.
    {GDK_KEY_KP_Insert, 0x60, true},
    {GDK_KEY_KP_End, 0x61, true},
    {GDK_KEY_KP_Down, 0x62, true},
    {GDK_KEY_KP_Page_Down, 0x63, true},
    {GDK_KEY_KP_Left, 0x64, true},
    {GDK_KEY_KP_Begin, 0x65, true},
    {GDK_KEY_KP_Right, 0x66, true},
    {GDK_KEY_KP_Home, 0x67, true},
    {GDK_KEY_KP_Up, 0x68, true},
    {GDK_KEY_KP_Page_Up, 0x69, true},
    {GDK_KEY_KP_Multiply, 0x6A, true},
    {GDK_KEY_KP_Add, 0x6B, true},
    {GDK_KEY_KP_Subtract, 0x6D, true},
    {GDK_KEY_KP_Decimal, 0x6E, true},
    {GDK_KEY_KP_Delete, 0x6E, true},
    {GDK_KEY_KP_Divide, 0x6F, true},
    {GDK_KEY_KP_Enter, 0x0D, true},
};

}  // namespace

int WindowsKeyCode(unsigned keyval, uint32_t* modifiers) {
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + static_cast<int>(keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + static_cast<int>(keyval - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + static_cast<int>(keyval - GDK_KEY_0);
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24)
    return 0x70 + static_cast<int>(keyval - GDK_KEY_F1);
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) {
    *modifiers |= kKeyPadFlag;
    return 0x60 + static_cast<int>(keyval - GDK_KEY_KP_0);
  }
  for (const KeyCode& k : kKeys) {
    if (k.keyval != keyval) continue;
    if (k.key_pad) *modifiers |= kKeyPadFlag;
    return k.code;
  }
  return 0;
}

uint32_t ModifierFlags(unsigned state) {
  uint32_t flags = 0;
  if (state & GDK_SHIFT_MASK) flags |= kShiftFlag;
  if (state & GDK_CONTROL_MASK) flags |= kControlFlag;
  if (state & GDK_MOD1_MASK) flags |= kAltFlag;
  return flags;
}

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
