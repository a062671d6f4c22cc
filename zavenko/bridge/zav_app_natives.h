// The natives of the `app` object beyond the three message natives: each checks its
// arguments, calls one operation of this renderer's runner or recorder and answers the
// result. RENDERER thread only; the caller has already checked the page's origin.
#pragma once

#include <string>

#include "engine/js.h"

namespace zavenko {

class ZavRunner;

// Runs the native `name`. False when no such native exists or its arguments fail their
// check; nothing is called then and `retval` is left alone.
bool RunAppNative(const std::string& name, const engine::JsValueList& args,
                  engine::RefPtr<engine::JsValue>& retval);

// True for the names RunAppNative serves.
bool IsAppNative(const std::string& name);

// Forgets the signed-in user in this process: id, session key, profile texts, modules,
// object-storage settings, the logged-in flag and both tokens. A log-out leaves nothing a
// page of the next user could read.
void ClearSignedInUser(ZavRunner* runner);

// The browser's word to a renderer that the user has signed out (no arguments): the
// renderer forgets the user as its own `userLogout` does.
extern const char kLogoutMessage[];

// A renderer's word to the browser that the page's top-level window is to be minimised, or
// asked to close (no arguments); the browser obeys only pages of the program.
// Defined here, so the browser reads them without linking the natives.
constexpr char kWindowMinimizeMessage[] = "Process.SetWndMin";
constexpr char kWindowDestroyMessage[] = "Process.SetWndDestroy";

}  // namespace zavenko
