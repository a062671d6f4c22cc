// How the application core holds on to a browser of the embedding layer: a counted
// reference, so that a job that outlives the page's window can still be handed its record.
// The core never calls into the browser itself; only the jobs that reply do.
#pragma once

#include <memory>

namespace zavenko {

namespace engine {
class Browser;
}  // namespace engine

using BrowserRef = std::shared_ptr<engine::Browser>;

}  // namespace zavenko
