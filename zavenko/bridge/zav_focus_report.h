// The renderer's report to the shell that focus moved into or out of an editable field (one
// bool argument: editable). The renderer sends it and the browser claims it; both read its
// name from here, so neither needs the other's library.
#pragma once

namespace zavenko {

constexpr char kFocusedNodeChangedMessage[] = "ClientRenderer.FocusedNodeChanged";

}  // namespace zavenko
