// How the application core holds on to a browser of the embedding layer: a counted
// reference, so that a job that outlives the page's window can still send its reply (a
// closed browser drops it).
#pragma once

#include "engine/browser.h"
#include "engine/ref_counted.h"

namespace zavenko {

using BrowserRef = engine::RefPtr<engine::Browser>;

}  // namespace zavenko
