// Private: the drag areas of a page report, as the page script writes them. Any thread.
#pragma once

#include <string>
#include <vector>

#include "engine/window.h"

namespace zavenko {
namespace engine {
namespace impl {

// "x,y,w,h,d" entries joined by ";" (d nonzero for a drag area). An entry that is not five
// integers within a screen's reach is skipped; past 10,000 entries the rest are ignored.
std::vector<DraggableRegion> ReadDragRegions(const std::string& text);

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
