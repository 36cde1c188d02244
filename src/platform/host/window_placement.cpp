#include "platform/host/window_placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace device {
namespace {

bool isEmpty(const DesktopRect& rect) { return rect.width <= 0 || rect.height <= 0; }

// The area two rectangles share, 0 when they do not meet.
std::int64_t overlap(const DesktopRect& a, const DesktopRect& b) {
  const std::int64_t width = std::int64_t{std::min(a.x + a.width, b.x + b.width)} - std::max(a.x, b.x);
  const std::int64_t height = std::int64_t{std::min(a.y + a.height, b.y + b.height)} - std::max(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

// A start along one axis kept inside the desktop; a window longer than the
// desktop starts at its first pixel, so that its title bar stays reachable.
int keepInside(int start, int length, int desktopStart, int desktopLength) {
  return std::max(desktopStart, std::min(start, desktopStart + desktopLength - length));
}

void sortUnique(std::vector<int>& values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

class Placer {
 public:
  Placer(const DesktopRect& desktop, int width, int height, std::vector<DesktopRect> avoid)
      : m_desktop(desktop), m_width(width), m_height(height), m_avoid(std::move(avoid)) {}

  DesktopPoint inside(int x, int y) const {
    return {keepInside(x, m_width, m_desktop.x, m_desktop.width),
            keepInside(y, m_height, m_desktop.y, m_desktop.height)};
  }

  std::int64_t covered(const DesktopPoint& at) const {
    std::int64_t area = 0;
    for (const DesktopRect& other : m_avoid) area += overlap({at.x, at.y, m_width, m_height}, other);
    return area;
  }

  // Beside each window in turn, in the order of preference.
  std::vector<DesktopPoint> besides() const {
    std::vector<DesktopPoint> spots;
    for (const DesktopRect& other : m_avoid) {
      spots.push_back(inside(other.x + other.width, other.y));
      spots.push_back(inside(other.x - m_width, other.y));
      spots.push_back(inside(other.x, other.y + other.height));
      spots.push_back(inside(other.x, other.y - m_height));
    }
    return spots;
  }

  // Every spot where the covered area can change its course: along each
  // axis, the desktop's two ends and each window's edges met by either edge
  // of ours. Within a cell of that grid the covered area is bilinear, so its
  // least is at a corner; and a free spot slid up and then left stops at one
  // too, so the first free one in reading order is among them. Top to
  // bottom, then left to right.
  std::vector<DesktopPoint> grid() const {
    std::vector<int> xs{m_desktop.x, m_desktop.x + m_desktop.width - m_width};
    std::vector<int> ys{m_desktop.y, m_desktop.y + m_desktop.height - m_height};
    for (const DesktopRect& other : m_avoid) {
      xs.insert(xs.end(), {other.x - m_width, other.x, other.x + other.width - m_width, other.x + other.width});
      ys.insert(ys.end(), {other.y - m_height, other.y, other.y + other.height - m_height, other.y + other.height});
    }
    for (int& x : xs) x = keepInside(x, m_width, m_desktop.x, m_desktop.width);
    for (int& y : ys) y = keepInside(y, m_height, m_desktop.y, m_desktop.height);
    sortUnique(xs);
    sortUnique(ys);
    std::vector<DesktopPoint> spots;
    for (int y : ys) {
      for (int x : xs) spots.push_back({x, y});
    }
    return spots;
  }

 private:
  DesktopRect m_desktop;
  int m_width;
  int m_height;
  std::vector<DesktopRect> m_avoid;
};

}  // namespace

std::optional<DesktopPoint> placeWindow(const DesktopRect& desktop, int width, int height,
                                        std::span<const DesktopRect> avoid) {
  std::vector<DesktopRect> onDesktop;
  for (const DesktopRect& other : avoid) {
    if (!isEmpty(other) && overlap(other, desktop) > 0) onDesktop.push_back(other);
  }
  if (onDesktop.empty() || isEmpty(desktop)) return std::nullopt;
  const Placer placer(desktop, std::max(width, 1), std::max(height, 1), std::move(onDesktop));
  std::vector<DesktopPoint> spots = placer.besides();
  const std::vector<DesktopPoint> gridSpots = placer.grid();
  spots.insert(spots.end(), gridSpots.begin(), gridSpots.end());
  DesktopPoint best = spots.front();
  std::int64_t leastCovered = std::numeric_limits<std::int64_t>::max();
  for (const DesktopPoint& spot : spots) {
    const std::int64_t covered = placer.covered(spot);
    if (covered == 0) return spot;
    if (covered < leastCovered) {
      leastCovered = covered;
      best = spot;
    }
  }
  return best;
}

}  // namespace device
