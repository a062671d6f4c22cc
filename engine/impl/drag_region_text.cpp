// The drag areas' text of the page reports, read on the browser side. Any thread.
#include "engine/impl/drag_region_text.h"

#include <cerrno>
#include <cstdlib>

namespace zavenko {
namespace engine {
namespace impl {
namespace {

// More marked areas than any page of the program has; the rest are ignored.
constexpr int kMaxRegions = 10000;
// Far past any screen; a larger number is no area of a page.
constexpr long kMaxCoordinate = 1L << 24;

// One "x,y,w,h,d" entry: five integers and nothing else; d is nonzero for a drag area.
bool ReadRegion(const std::string& entry, DraggableRegion* out) {
  int v[5];
  const char* p = entry.c_str();
  const char* const last = p + entry.size();
  for (int i = 0; i < 5; ++i) {
    if (i > 0 && *p++ != ',') return false;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(p, &end, 10);
    if (end == p || errno != 0 || n < -kMaxCoordinate || n > kMaxCoordinate) return false;
    v[i] = static_cast<int>(n);
    p = end;
  }
  if (p != last) return false;  // more after the fifth number, a NUL inside included
  out->bounds = {v[0], v[1], v[2], v[3]};
  out->draggable = v[4] != 0;
  return true;
}

}  // namespace

std::vector<DraggableRegion> ReadDragRegions(const std::string& text) {
  std::vector<DraggableRegion> regions;
  size_t at = 0;
  while (at < text.size() && static_cast<int>(regions.size()) < kMaxRegions) {
    size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    DraggableRegion d;
    if (ReadRegion(text.substr(at, end - at), &d)) regions.push_back(d);
    at = end + 1;
  }
  return regions;
}

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
