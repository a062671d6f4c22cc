// Small helpers of the shell's windows: colours, folders, and logical/device pixels.
// Main thread unless said otherwise.
#pragma once

#include <cstdint>
#include <string>

namespace zavenko {

// Event flags of the embedding layer's input events.
enum EventFlags : uint32_t {
  EVENTFLAG_CAPS_LOCK_ON = 1,
  EVENTFLAG_SHIFT_DOWN = 2,
  EVENTFLAG_CONTROL_DOWN = 4,
  EVENTFLAG_ALT_DOWN = 8,
  EVENTFLAG_LEFT_MOUSE_BUTTON = 16,
  EVENTFLAG_MIDDLE_MOUSE_BUTTON = 32,
  EVENTFLAG_RIGHT_MOUSE_BUTTON = 64,
  EVENTFLAG_NUM_LOCK_ON = 256,
  EVENTFLAG_IS_KEY_PAD = 512,
  EVENTFLAG_IS_LEFT = 1024,
  EVENTFLAG_IS_RIGHT = 2048,
};

// A CSS colour ("#rgb", "#rrggbb", "#rrggbbaa", "rgb(...)", "rgba(...)", a named colour) as
// 32-bit ARGB. Non-strict also takes hex digits without "#". False leaves `argb` alone.
bool ParseCssColor(const std::string& text, bool strict, uint32_t* argb);

// The current folder with a trailing "/"; "" on failure. Any thread.
std::string GetWorkingFolder();
// The user's documents folder (created when missing), without a trailing "/"; "" when unknown.
std::string GetDocumentsFolder();

// The screen's logical pixels per inch divided by 96, read once and then kept.
float GetDisplayScaleFactor();
int LogicalToDevice(int value, float factor);
int DeviceToLogical(int value, float factor);
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};
PixelRect LogicalToDevice(const PixelRect& rect, float factor);
PixelRect DeviceToLogical(const PixelRect& rect, float factor);

}  // namespace zavenko
