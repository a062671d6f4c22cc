// Copies of process-message lists into script arrays, shared by the renderer's relays and
// the page-callback replies of the bridge. RENDERER thread, inside an entered context.
#pragma once

#include <cstddef>

#include "engine/js.h"
#include "engine/values.h"

namespace zavenko {

// Stores the list's entry at the same index of `array`: booleans, integers, doubles and
// strings keep their kind, a nested list becomes an array filled by the same rule, anything
// else null.
void SetV8ArrayItemFromList(const engine::ListValue& list, size_t index,
                            const engine::RefPtr<engine::JsValue>& array);
// Every entry of the list; does nothing when `array` is not an array.
void SetV8ArrayFromList(const engine::ListValue& list,
                        const engine::RefPtr<engine::JsValue>& array);

}  // namespace zavenko
