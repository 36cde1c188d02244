#include "frame/frame_areas.h"

#include <algorithm>
#include <climits>

namespace {

// Pixels per byte of a frame row (1 above 8 bits per pixel).
int PixelsPerByte(int depth) { return depth > 0 && depth < 8 ? 8 / depth : 1; }

}  // namespace

std::vector<RECT> FrameAreas(const std::vector<RECT>& changes, int width, int height, int depth) {
  const int step = PixelsPerByte(depth);
  std::vector<RECT> clipped;
  std::vector<int> edges;
  for (const RECT& change : changes) {
    RECT r{std::max(change.left, 0), std::max(change.top, 0), std::min(change.right, width),
           std::min(change.bottom, height)};
    if (r.left >= r.right || r.top >= r.bottom) continue;

    r.left -= r.left % step;
    r.right = std::min(width, r.right + (step - r.right % step) % step);
    clipped.push_back(r);
    edges.push_back(r.top);
    edges.push_back(r.bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  std::vector<RECT> areas;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const int top = edges[i];
    const int bottom = edges[i + 1];
    int left = INT_MAX;
    int right = INT_MIN;
    for (const RECT& r : clipped) {
      if (r.top <= top && bottom <= r.bottom) {
        left = std::min(left, r.left);
        right = std::max(right, r.right);
      }
    }
    if (left >= right) continue;  // rows between changes
    if (!areas.empty() && areas.back().bottom == top && areas.back().left == left && areas.back().right == right) {
      areas.back().bottom = bottom;
    } else {
      areas.push_back({left, top, right, bottom});
    }
  }
  return areas;
}
