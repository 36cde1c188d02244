#include "platform/gfx/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gdi_test_support.h"
#include "platform/gfx/nearest_color_cache.h"
#include "platform/gfx/pixel_format.h"
#include "platform/gfx/pixel_rows.h"
#include "platform/gfx/screen.h"
#include "platform/gfx/text_layout.h"

namespace device::gdi {
namespace {

// Pixel memory in any format with guard bytes on both sides of every row and
// guard rows above and below, so that a write off the surface shows.
class TestSurface final : public Surface {
 public:
  static constexpr int kGuardBytes = 8;
  static constexpr int kGuardRows = 2;
  static constexpr std::uint8_t kGuard = 0xA5;

  TestSurface(int width, int height, int bitCount, bool green6 = false, std::vector<RgbQuad> colors = {})
      : m_width(width),
        m_height(height),
        m_bitCount(bitCount),
        m_green6(green6),
        m_colors(std::move(colors)),
        m_rowBytes((width * bitCount + 7) / 8),
        m_pitch(m_rowBytes + 2 * kGuardBytes),
        m_memory(static_cast<std::size_t>(m_pitch) * static_cast<std::size_t>(height + 2 * kGuardRows), kGuard) {
    for (int y = 0; y < height; ++y) std::memset(row(y), 0, static_cast<std::size_t>(m_rowBytes));
  }

  PixelView lockPixels(Access access) override {
    ++m_lockDepth;
    if (access == Access::write) ++m_writeLocks;
    return view();
  }
  void unlockPixels(Access) override { --m_lockDepth; }

  int width() const { return m_width; }
  int height() const { return m_height; }
  int lockDepth() const { return m_lockDepth; }
  int writeLocks() const { return m_writeLocks; }
  const std::vector<std::uint8_t>& memory() const { return m_memory; }

  std::uint8_t* row(int y) { return m_memory.data() + offset(y); }
  const std::uint8_t* row(int y) const { return m_memory.data() + offset(y); }

  std::uint32_t rgb(int x, int y) const {
    std::uint32_t color = 0;
    decodeRow(view(), row(y), x, 1, &color);
    return color;
  }

  // The stored bits of one pixel: its bytes, or its index at 1, 4 and 8 bits.
  std::vector<std::uint8_t> stored(int x, int y) const {
    if (m_bitCount <= 8) return {static_cast<std::uint8_t>(indexAt(row(y), x, m_bitCount))};
    const std::uint8_t* at = row(y) + x * (m_bitCount / 8);
    return {at, at + m_bitCount / 8};
  }

  // stored() of every pixel, row after row.
  std::vector<std::vector<std::uint8_t>> storedPixels() const {
    std::vector<std::vector<std::uint8_t>> pixels;
    for (int y = 0; y < m_height; ++y) {
      for (int x = 0; x < m_width; ++x) pixels.push_back(stored(x, y));
    }
    return pixels;
  }

  // Every pixel through the format's own encoder.
  void paint(std::uint32_t color) {
    const std::vector<std::uint32_t> line(static_cast<std::size_t>(m_width), color);
    NearestColorCache nearest(m_colors.data(), static_cast<unsigned>(m_colors.size()));
    for (int y = 0; y < m_height; ++y) encodeRow(view(), row(y), 0, m_width, line.data(), &nearest);
  }

  bool guardsIntact() const {
    for (std::size_t i = 0; i < m_memory.size(); ++i) {
      const auto y = static_cast<int>(i / static_cast<std::size_t>(m_pitch)) - kGuardRows;
      const auto column = static_cast<int>(i % static_cast<std::size_t>(m_pitch)) - kGuardBytes;
      const bool pixel = y >= 0 && y < m_height && column >= 0 && column < m_rowBytes;
      if (!pixel && m_memory[i] != kGuard) return false;
    }
    return true;
  }

 private:
  std::size_t offset(int y) const {
    return static_cast<std::size_t>(kGuardRows + y) * static_cast<std::size_t>(m_pitch) + kGuardBytes;
  }

  PixelView view() const {
    PixelView view;
    view.topRow = const_cast<std::uint8_t*>(row(0));
    view.pitch = m_pitch;
    view.width = m_width;
    view.height = m_height;
    view.bitCount = m_bitCount;
    view.green6 = m_green6;
    view.colors = m_colors.data();
    view.colorCount = static_cast<unsigned>(m_colors.size());
    return view;
  }

  int m_width;
  int m_height;
  int m_bitCount;
  bool m_green6;
  std::vector<RgbQuad> m_colors;
  int m_rowBytes;
  int m_pitch;
  std::vector<std::uint8_t> m_memory;
  int m_lockDepth = 0;
  int m_writeLocks = 0;
};

struct Format {
  const char* name;
  int bitCount;
  bool green6;
};

constexpr Format kFormats[] = {{"565", 16, true}, {"555", 16, false}, {"24", 24, false}, {"32", 32, false},
                               {"8", 8, false},   {"4", 4, false},    {"1", 1, false}};

constexpr RgbQuad quad(std::uint8_t red, std::uint8_t green, std::uint8_t blue) { return {blue, green, red, 0}; }

// Index 2 is the only colour near kInk.
std::vector<RgbQuad> tableFor(int bitCount) {
  if (bitCount == 1) return {quad(0, 0, 0), quad(255, 255, 255)};
  std::vector<RgbQuad> table = {quad(0, 0, 0),   quad(255, 255, 255), quad(0x10, 0x30, 0x50),
                                quad(255, 0, 0), quad(0, 255, 0),     quad(0, 0, 255)};
  for (int grey = 1; grey <= 10; ++grey) {
    table.push_back(quad(static_cast<std::uint8_t>(grey * 23), static_cast<std::uint8_t>(grey * 23),
                         static_cast<std::uint8_t>(grey * 23)));
  }
  return table;
}

std::unique_ptr<TestSurface> makeSurface(const Format& format, int width, int height) {
  return std::make_unique<TestSurface>(width, height, format.bitCount, format.green6,
                                       format.bitCount <= 8 ? tableFor(format.bitCount) : std::vector<RgbQuad>{});
}

constexpr COLORREF kInk = RGB(0x12, 0x34, 0x56);
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGrey = 0x808080;

// kInk as each format stores it.
const std::vector<std::uint8_t>& storedInk(const Format& format) {
  static const std::vector<std::uint8_t> bytes[] = {
      {0xAA, 0x11},              // 565: 00010 001101 01010
      {0xCA, 0x08},              // 555: 00010 00110 01010
      {0x56, 0x34, 0x12},        // blue, green, red
      {0x56, 0x34, 0x12, 0x00},  // and the unused byte
      {2},                       // the nearest table entry
      {2},
      {0},  // black is nearer than white
  };
  return bytes[&format - kFormats];
}

bool inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

using PixelSet = std::set<std::pair<int, int>>;

struct Shape {
  const char* name;
  std::function<void(Canvas&)> draw;
  std::function<bool(int x, int y)> covers;
};

PixelSet points(std::initializer_list<std::pair<int, int>> list) { return PixelSet(list); }

std::vector<Shape> shapes() {
  auto linePixels = [](PixelSet set) { return [set](int x, int y) { return set.count({x, y}) != 0; }; };
  return {
      {"fill",
       [](Canvas& c) {
         c.fillRect({2, 1, 6, 4}, kInk);
       },
       [](int x, int y) {
         return inside({2, 1, 6, 4}, x, y);
       }},
      {"frame",
       [](Canvas& c) {
         c.frameRect({1, 1, 7, 6}, kInk);
       },
       [](int x, int y) {
         return inside({1, 1, 7, 6}, x, y) && !inside({2, 2, 6, 5}, x, y);
       }},
      {"frame one pixel wide",
       [](Canvas& c) {
         c.frameRect({3, 2, 4, 7}, kInk);
       },
       [](int x, int y) { return x == 3 && y >= 2 && y < 7; }},
      {"frame two pixels thick",
       [](Canvas& c) {
         c.frameRect({1, 1, 9, 7}, kInk, 2);
       },
       [](int x, int y) {
         return inside({1, 1, 9, 7}, x, y) && !inside({3, 3, 7, 5}, x, y);
       }},
      {"frame thicker than half of it",
       [](Canvas& c) {
         c.frameRect({2, 1, 5, 8}, kInk, 2);
       },
       [](int x, int y) {
         return inside({2, 1, 5, 8}, x, y);
       }},
      {"frame thicker than all of it",
       [](Canvas& c) {
         c.frameRect({11, 2, 13, 3}, kInk, 3);
       },
       [](int x, int y) {
         return inside({11, 2, 13, 3}, x, y);
       }},
      {"horizontal line",
       [](Canvas& c) {
         c.drawLine({1, 2}, {7, 2}, kInk);
       },
       [](int x, int y) { return y == 2 && x >= 1 && x < 7; }},
      {"horizontal line backwards",
       [](Canvas& c) {
         c.drawLine({7, 3}, {1, 3}, kInk);
       },
       [](int x, int y) { return y == 3 && x > 1 && x <= 7; }},
      {"vertical line",
       [](Canvas& c) {
         c.drawLine({3, 0}, {3, 5}, kInk);
       },
       [](int x, int y) { return x == 3 && y >= 0 && y < 5; }},
      {"shallow line",
       [](Canvas& c) {
         c.drawLine({0, 0}, {5, 2}, kInk);
       },
       linePixels(points({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}))},
      {"steep line backwards",
       [](Canvas& c) {
         c.drawLine({2, 5}, {0, 0}, kInk);
       },
       linePixels(points({{2, 5}, {2, 4}, {1, 3}, {1, 2}, {0, 1}}))},
      {"diagonal",
       [](Canvas& c) {
         c.drawLine({1, 4}, {4, 1}, kInk);
       },
       linePixels(points({{1, 4}, {2, 3}, {3, 2}}))},
      {"halfway rounds up",
       [](Canvas& c) {
         c.drawLine({0, 0}, {4, 2}, kInk);
       },
       linePixels(points({{0, 0}, {1, 1}, {2, 1}, {3, 2}}))},
  };
}

TEST(CanvasTest, ShapesStoreTheColorInEveryFormatAndTouchNothingElse) {
  for (const Format& format : kFormats) {
    for (const Shape& shape : shapes()) {
      auto surface = makeSurface(format, 16, 8);
      surface->paint(kWhite);
      const auto before = surface->storedPixels();
      Canvas canvas(*surface);
      shape.draw(canvas);
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
          const auto& expected = shape.covers(x, y) ? storedInk(format) : before[static_cast<std::size_t>(y * 16 + x)];
          ASSERT_EQ(surface->stored(x, y), expected) << format.name << " " << shape.name << " at " << x << "," << y;
        }
      }
      EXPECT_TRUE(surface->guardsIntact()) << format.name << " " << shape.name;
    }
  }
}

TEST(CanvasTest, FillIsClippedToTheClipAndTheSurface) {
  const struct {
    RECT rect;
    POINT origin;
    RECT clip;  // {0, 0, 0, 0}: none
    RECT filled;
  } cases[] = {
      {{-5, -5, 4, 3}, {0, 0}, {}, {0, 0, 4, 3}},
      {{10, 8, 100, 100}, {0, 0}, {}, {10, 8, 16, 12}},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0}, {}, {0, 0, 16, 12}},
      {{INT_MAX - 1, 0, INT_MAX, 5}, {0, 0}, {}, {}},
      {{5, 5, 2, 2}, {0, 0}, {}, {}},
      {{0, 0, 16, 12}, {0, 0}, {3, 2, 9, 7}, {3, 2, 9, 7}},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0}, {-10, -10, 5, 100}, {0, 0, 5, 12}},
      {{INT_MIN, 0, -90, 3}, {100, 0}, {}, {0, 0, 10, 3}},
      {{INT_MAX - 3, INT_MAX - 3, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {}, {0, 0, 0, 0}},
      {{INT_MAX - 3, 0, INT_MAX, 2}, {-INT_MAX + 5, 0}, {}, {2, 0, 5, 2}},
      {{0, 0, 16, 12}, {0, 0}, {20, 0, 30, 12}, {}},
  };
  for (const auto& c : cases) {
    TestSurface surface(16, 12, 24);
    surface.paint(kWhite);
    Canvas canvas(surface);
    canvas.setOrigin(c.origin);
    if (c.clip.right != c.clip.left) canvas.setClip(c.clip);
    canvas.fillRect(c.rect, kInk);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 16; ++x) {
        ASSERT_EQ(surface.rgb(x, y), inside(c.filled, x, y) ? rgbOf(kInk) : kWhite)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom << " at " << x << ","
            << y;
      }
    }
    EXPECT_TRUE(surface.guardsIntact());
  }
}

// Every operation, reaching far past the surface on every side.
struct Operation {
  const char* name;
  std::function<void(Canvas&)> draw;
};

std::vector<Operation> farReachingOperations() {
  static const std::vector<std::uint32_t> image(40 * 40, 0xFF204060);
  return {
      {"fill",
       [](Canvas& c) {
         c.fillRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, kInk);
       }},
      {"frame",
       [](Canvas& c) {
         c.frameRect({4, 3, INT_MAX, INT_MAX}, kInk);
       }},
      {"frame around",
       [](Canvas& c) {
         c.frameRect({INT_MIN, 4, 7, INT_MAX}, kInk);
       }},
      {"invert",
       [](Canvas& c) {
         c.invertRect({INT_MIN, 0, INT_MAX, 5});
       }},
      {"focus",
       [](Canvas& c) {
         c.drawFocusRect({4, 3, INT_MAX, INT_MAX});
       }},
      {"line",
       [](Canvas& c) {
         c.drawLine({-1000000000, -1000000000}, {1000000000, 1000000000}, kInk);
       }},
      {"line backwards",
       [](Canvas& c) {
         c.drawLine({INT_MAX, 5}, {INT_MIN, 5}, kInk);
       }},
      {"line from the far corner",
       [](Canvas& c) {
         c.drawLine({INT_MAX, INT_MIN + 20}, {INT_MIN, INT_MAX}, kInk);
       }},
      {"text",
       [](Canvas& c) {
         c.drawText(u"MMMMMMMM\nMMMMMMMM\nMMMMMMMM", {-3, -2, 5, 5}, DT_NOCLIP, kInk, Font::system());
       }},
      {"text in a huge rectangle",
       [](Canvas& c) {
         c.drawText(u"W\U0001F600\u00C4g", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                    kInk, Font::system());
       }},
      {"image", [](Canvas& c) { c.drawImage(image.data(), 40, 40, -10, -10); }},
  };
}

TEST(CanvasTest, NoOperationWritesOutsideTheClipOrTheSurface) {
  const RECT clips[] = {{3, 2, 11, 9}, {-5, -5, 100, 100}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}};
  for (const Format& format : kFormats) {
    for (const Operation& operation : farReachingOperations()) {
      for (const RECT& clip : clips) {
        auto surface = makeSurface(format, 16, 12);
        surface->paint(kGrey);
        const auto before = surface->storedPixels();
        Canvas canvas(*surface, {0, 0}, clip);
        operation.draw(canvas);
        SCOPED_TRACE(std::string(format.name) + " " + operation.name + " clip " + std::to_string(clip.left));
        EXPECT_TRUE(surface->guardsIntact());
        EXPECT_EQ(surface->lockDepth(), 0);
        EXPECT_EQ(surface->writeLocks(), 1);
        bool changedInside = false;
        for (int y = 0; y < 12; ++y) {
          for (int x = 0; x < 16; ++x) {
            const bool changed = surface->stored(x, y) != before[static_cast<std::size_t>(y * 16 + x)];
            if (inside(clip, x, y)) {
              changedInside = changedInside || changed;
            } else {
              ASSERT_FALSE(changed) << x << "," << y;
            }
          }
        }
        EXPECT_TRUE(changedInside);
      }
    }
  }
}

// Drawing with an origin is drawing at shifted coordinates.
TEST(CanvasTest, OriginShiftsEveryOperation) {
  const POINT shift{5, 3};
  static const std::vector<std::uint32_t> image = {0xFFFF0000, 0x8000FF00, 0x400000FF, 0x00FFFFFF};
  const std::vector<std::pair<const char*, std::function<void(Canvas&, int, int)>>> operations = {
      {"fill",
       [](Canvas& c, int dx, int dy) {
         c.fillRect({1 + dx, 2 + dy, 9 + dx, 6 + dy}, kInk);
       }},
      {"frame",
       [](Canvas& c, int dx, int dy) {
         c.frameRect({1 + dx, 2 + dy, 9 + dx, 6 + dy}, kInk);
       }},
      {"invert",
       [](Canvas& c, int dx, int dy) {
         c.invertRect({1 + dx, 2 + dy, 9 + dx, 6 + dy});
       }},
      {"focus",
       [](Canvas& c, int dx, int dy) {
         c.drawFocusRect({1 + dx, 2 + dy, 9 + dx, 6 + dy});
       }},
      {"line",
       [](Canvas& c, int dx, int dy) {
         c.drawLine({dx - 2, 9 + dy}, {12 + dx, 1 + dy}, kInk);
       }},
      {"text",
       [](Canvas& c, int dx, int dy) {
         c.drawText(u"&Ag\r\nxy", {dx, dy, 20 + dx, 30 + dy}, DT_CENTER, kInk, Font::system());
       }},
      {"image", [](Canvas& c, int dx, int dy) { c.drawImage(image.data(), 2, 2, 3 + dx, dy - 1); }},
  };
  for (const auto& [name, draw] : operations) {
    TestSurface withOrigin(32, 32, 32), shifted(32, 32, 32);
    withOrigin.paint(kGrey);
    shifted.paint(kGrey);
    Canvas a(withOrigin);
    a.setOrigin(shift);
    draw(a, 0, 0);
    Canvas b(shifted);
    draw(b, shift.x, shift.y);
    EXPECT_EQ(withOrigin.memory(), shifted.memory()) << name;
  }
}

TEST(CanvasTest, ClipStaysInSurfaceCoordinatesWhateverTheOrigin) {
  TestSurface surface(16, 12, 32);
  surface.paint(kWhite);
  Canvas canvas(surface, {5, 3}, {5, 3, 7, 5});
  canvas.fillRect({-100, -100, 100, 100}, kInk);
  EXPECT_EQ(canvas.clip().left, 5);
  canvas.clearClip();
  canvas.fillRect({-5, 8, -4, 9}, kInk);  // surface (0, 11)
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool inked = inside({5, 3, 7, 5}, x, y) || (x == 0 && y == 11);
      ASSERT_EQ(surface.rgb(x, y), inked ? rgbOf(kInk) : kWhite) << x << "," << y;
    }
  }
}

TEST(CanvasTest, LinesFollowTheIdealLineWithOnePixelPerStep) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> coordinate(0, 31);
  for (int i = 0; i < 300; ++i) {
    const POINT from{coordinate(random), coordinate(random)}, to{coordinate(random), coordinate(random)};
    TestSurface surface(32, 32, 32);
    surface.paint(kWhite);
    Canvas canvas(surface);
    canvas.drawLine(from, to, kInk);
    const int dx = to.x - from.x, dy = to.y - from.y;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int run = std::max(std::abs(dx), std::abs(dy));
    std::set<int> majors;
    int count = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        if (surface.rgb(x, y) == kWhite) continue;
        ++count;
        const int major = xMajor ? x : y, minor = xMajor ? y : x;
        const int majorStart = xMajor ? from.x : from.y, minorStart = xMajor ? from.y : from.x;
        const double slope = xMajor ? double(dy) / dx : double(dx) / dy;
        EXPECT_LE(std::abs(minorStart + (major - majorStart) * slope - minor), 0.5)
            << from.x << "," << from.y << " to " << to.x << "," << to.y << " at " << x << "," << y;
        majors.insert(major);
      }
    }
    EXPECT_EQ(count, run) << from.x << "," << from.y << " to " << to.x << "," << to.y;
    EXPECT_EQ(static_cast<int>(majors.size()), run);
    if (run > 0) {
      EXPECT_NE(surface.rgb(from.x, from.y), kWhite);
      EXPECT_EQ(surface.rgb(to.x, to.y), kWhite);
    }
  }
}

TEST(CanvasTest, LinesFromFarAwayLandWhereTheyCrossTheSurface) {
  const struct {
    POINT from, to;
    std::function<bool(int x, int y)> covers;
  } cases[] = {
      {{-2000000000, -2000000000}, {2000000000, 2000000000}, [](int x, int y) { return x == y; }},
      // y = (x + 10^9) * 2 / (2 * 10^9), which rounds to 1 all across the surface.
      {{-1000000000, 0}, {1000000000, 2}, [](int, int y) { return y == 1; }},
      {{7, INT_MAX}, {7, INT_MIN}, [](int x, int) { return x == 7; }},
      {{INT_MIN, 3}, {INT_MAX, 3}, [](int, int y) { return y == 3; }},
  };
  for (const auto& c : cases) {
    TestSurface surface(16, 12, 32);
    surface.paint(kWhite);
    Canvas canvas(surface);
    canvas.drawLine(c.from, c.to, kInk);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 16; ++x) {
        ASSERT_EQ(surface.rgb(x, y), c.covers(x, y) ? rgbOf(kInk) : kWhite) << c.from.x << " at " << x << "," << y;
      }
    }
    EXPECT_TRUE(surface.guardsIntact()) << c.from.x << "," << c.from.y;
  }
}

TEST(CanvasTest, FocusRectDotsTheBorderAndASecondOneRemovesIt) {
  const struct {
    RECT rect;
    POINT origin;
  } cases[] = {
      {{1, 1, 8, 6}, {0, 0}}, {{2, 2, 3, 8}, {0, 0}}, {{2, 2, 9, 3}, {0, 0}},
      {{4, 4, 5, 5}, {0, 0}}, {{1, 1, 8, 6}, {1, 0}}, {{0, 0, 0, 5}, {0, 0}},
  };
  for (const auto& c : cases) {
    TestSurface surface(12, 10, 24);
    surface.paint(kWhite);
    const std::vector<std::uint8_t> before = surface.memory();
    Canvas canvas(surface);
    canvas.setOrigin(c.origin);
    canvas.drawFocusRect(c.rect);
    const RECT onSurface{c.rect.left + c.origin.x, c.rect.top + c.origin.y, c.rect.right + c.origin.x,
                         c.rect.bottom + c.origin.y};
    const RECT interior{onSurface.left + 1, onSurface.top + 1, onSurface.right - 1, onSurface.bottom - 1};
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 12; ++x) {
        const bool border = inside(onSurface, x, y) && !inside(interior, x, y);
        const bool dot = border && (x - c.origin.x + y - c.origin.y) % 2 == 0;
        ASSERT_EQ(surface.rgb(x, y), dot ? 0u : kWhite)
            << c.rect.left << "," << c.rect.right << " at " << x << "," << y;
      }
    }
    canvas.drawFocusRect(c.rect);
    EXPECT_EQ(surface.memory(), before);
  }
}

TEST(CanvasTest, InvertFlipsTheStoredColorBitsOnly) {
  const std::vector<std::uint8_t> flipped[] = {
      {0xFF, 0xFF}, {0xFF, 0x7F}, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0x00}, {0xFF}, {0x0F}, {0x01}};
  for (const Format& format : kFormats) {
    auto surface = makeSurface(format, 16, 4);
    for (int y = 0; y < 4; ++y) {
      for (int i = 0; i < (16 * format.bitCount + 7) / 8; ++i) {
        surface->row(y)[i] = static_cast<std::uint8_t>(y * 31 + i * 7 + 3);
      }
    }
    const auto before = surface->storedPixels();
    const std::vector<std::uint8_t> memoryBefore = surface->memory();
    Canvas canvas(*surface);
    const RECT rect{1, 0, 5, 3};
    canvas.invertRect(rect);
    const auto after = surface->storedPixels();
    const auto& mask = flipped[&format - kFormats];
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 16; ++x) {
        const auto i = static_cast<std::size_t>(y * 16 + x);
        std::vector<std::uint8_t> expected = before[i];
        if (inside(rect, x, y)) {
          for (std::size_t b = 0; b < expected.size(); ++b) {
            expected[b] = static_cast<std::uint8_t>(expected[b] ^ mask[b]);
          }
        }
        ASSERT_EQ(after[i], expected) << format.name << " at " << x << "," << y;
      }
    }
    canvas.invertRect(rect);
    EXPECT_EQ(surface->memory(), memoryBefore) << format.name;
  }
}

std::uint8_t channel(std::uint32_t rgb, int shift) { return static_cast<std::uint8_t>(rgb >> shift); }

TEST(CanvasTest, ImagesBlendByTheirAlpha) {
  const std::uint32_t background = 0x0A64C8;  // red 10, green 100, blue 200
  const std::uint32_t image[] = {0x00FF0000, 0x80FF0000, 0xFFFF0000};
  TestSurface surface(4, 1, 32);
  surface.paint(background);
  Canvas canvas(surface);
  canvas.drawImage(image, 3, 1, 0, 0);
  EXPECT_EQ(surface.rgb(0, 0), background);
  EXPECT_EQ(surface.rgb(2, 0), 0xFF0000u);
  EXPECT_EQ(surface.rgb(3, 0), background);
  const std::uint32_t half = surface.rgb(1, 0);
  for (int shift : {0, 8, 16}) {
    const double expected = (channel(0xFF0000, shift) * 128.0 + channel(background, shift) * 127.0) / 255.0;
    EXPECT_LE(std::abs(channel(half, shift) - expected), 1.0) << shift;
  }
}

TEST(CanvasTest, ImagesBlendOntoIndexedSurfacesThroughTheNearestColor) {
  std::vector<RgbQuad> greys;
  for (int level = 0; level < 16; ++level) {
    const auto value = static_cast<std::uint8_t>(level * 17);
    greys.push_back(quad(value, value, value));
  }
  TestSurface surface(3, 1, 8, false, greys);
  surface.paint(0);
  const std::uint32_t image[] = {0x80FFFFFF, 0xFFFFFFFF, 0x00FFFFFF};
  Canvas canvas(surface);
  canvas.drawImage(image, 3, 1, 0, 0);
  EXPECT_LE(std::abs(static_cast<int>(channel(surface.rgb(0, 0), 0)) - 128), 17 / 2);
  EXPECT_EQ(surface.stored(1, 0), std::vector<std::uint8_t>{15});
  EXPECT_EQ(surface.stored(2, 0), std::vector<std::uint8_t>{0});
}

TEST(CanvasTest, ImagesAreClippedColumnByColumn) {
  const std::uint32_t image[] = {0xFF110000, 0xFF220000, 0xFF330000, 0xFF440000, 0xFF550000, 0xFF660000};
  TestSurface surface(4, 2, 32);
  surface.paint(kWhite);
  Canvas canvas(surface);
  canvas.drawImage(image, 3, 2, -1, 1);
  EXPECT_EQ(surface.rgb(0, 1), 0x220000u);
  EXPECT_EQ(surface.rgb(1, 1), 0x330000u);
  EXPECT_EQ(surface.rgb(2, 1), kWhite);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(surface.rgb(x, 0), kWhite);
  EXPECT_TRUE(surface.guardsIntact());
}

TEST(CanvasTest, DrawsOnTheScreenAndOnBottomUpSections) {
  for (int bitsPerPixel : {8, 16, 24, 32}) {
    initScreen({32, 24, bitsPerPixel});
    Canvas canvas(screen());
    canvas.fillRect({1, 1, 3, 3}, RGB(255, 0, 0));
    EXPECT_EQ(screen().pixel(2, 2), (Rgb{255, 0, 0})) << bitsPerPixel;
    EXPECT_EQ(screen().pixel(3, 3), (Rgb{0, 0, 0})) << bitsPerPixel;
  }
  initScreen({});

  auto section = testing::makeSection(8, 4, 24);
  ASSERT_TRUE(section);
  ASSERT_TRUE(section->bottomUp());
  Canvas canvas(*section);
  canvas.fillRect({0, 0, 1, 1}, RGB(1, 2, 3));
  const std::uint8_t* top = testing::rowFromTop(*section, 0);
  EXPECT_EQ(top[0], 3);
  EXPECT_EQ(top[1], 2);
  EXPECT_EQ(top[2], 1);
}

// Text is checked black on white on a 32-bit surface, where ink is any
// pixel that is no longer white.
struct Ink {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  int pixels = 0;
};

Ink inkOf(const TestSurface& surface) {
  Ink ink;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      if (surface.rgb(x, y) == kWhite) continue;
      ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1),
             ink.pixels + 1};
    }
  }
  return ink;
}

std::unique_ptr<TestSurface> render(std::u16string_view text, const RECT& rect, unsigned format,
                                    const Font& font = Font::system()) {
  auto surface = std::make_unique<TestSurface>(200, 80, 32);
  surface->paint(kWhite);
  Canvas canvas(*surface);
  canvas.drawText(text, rect, format, RGB(0, 0, 0), font);
  return surface;
}

TEST(CanvasTextTest, TextStaysInsideItsRectangle) {
  const std::u16string text = u"Connect to Listening Client\nLocal IP-Addresses:\n192.168.0.1 gypq\n\U0001F600 \u00C5";
  const RECT rect{20, 10, 90, 40};
  for (unsigned format : {DT_LEFT, DT_CENTER | DT_VCENTER | DT_SINGLELINE, DT_RIGHT | DT_BOTTOM, DT_WORDBREAK,
                          DT_END_ELLIPSIS | DT_SINGLELINE, DT_CENTER | DT_VCENTER}) {
    const Ink ink = inkOf(*render(text, rect, format));
    EXPECT_GT(ink.pixels, 0) << format;
    EXPECT_GE(ink.left, rect.left) << format;
    EXPECT_GE(ink.top, rect.top) << format;
    EXPECT_LE(ink.right, rect.right) << format;
    EXPECT_LE(ink.bottom, rect.bottom) << format;
  }
  const Ink unclipped = inkOf(*render(text, rect, DT_NOCLIP));
  EXPECT_GT(unclipped.right, rect.right);
  EXPECT_GT(unclipped.bottom, rect.bottom);
}

TEST(CanvasTextTest, RenderingIsDeterministic) {
  const std::u16string text = u"&Connect to Listening Client\r\nState: \u00E9\u20AC \U0001F600";
  const RECT rect{3, 4, 190, 70};
  for (const Font* font : {&Font::system(), &Font::systemBold()}) {
    const auto first = render(text, rect, DT_CENTER | DT_WORDBREAK, *font);
    const auto second = render(text, rect, DT_CENTER | DT_WORDBREAK, *font);
    EXPECT_GT(inkOf(*first).pixels, 0);
    EXPECT_EQ(first->memory(), second->memory());
  }
}

TEST(CanvasTextTest, AlignmentMovesTheInkByTheFreeSpace) {
  const Font& font = Font::system();
  const std::u16string text = u"Connect";
  const RECT rect{10, 5, 150, 45};
  const int freeWidth = (rect.right - rect.left) - font.textWidth(text);
  const int freeHeight = (rect.bottom - rect.top) - font.height();
  // Unclipped: a glyph's ink may reach a little past its advance.
  const auto reference = render(text, rect, DT_SINGLELINE | DT_NOCLIP);
  const Ink base = inkOf(*reference);
  ASSERT_GT(base.pixels, 0);
  const struct {
    unsigned format;
    int dx, dy;
  } cases[] = {
      {DT_CENTER, freeWidth / 2, 0},
      {DT_RIGHT, freeWidth, 0},
      {DT_VCENTER, 0, freeHeight / 2},
      {DT_BOTTOM, 0, freeHeight},
      {DT_CENTER | DT_VCENTER, freeWidth / 2, freeHeight / 2},
  };
  for (const auto& c : cases) {
    const auto moved = render(text, rect, c.format | DT_SINGLELINE | DT_NOCLIP);
    const Ink ink = inkOf(*moved);
    EXPECT_EQ(ink.pixels, base.pixels) << c.format;
    EXPECT_EQ(ink.left, base.left + c.dx) << c.format;
    EXPECT_EQ(ink.top, base.top + c.dy) << c.format;
    for (int y = base.top; y < base.bottom; ++y) {
      for (int x = base.left; x < base.right; ++x) {
        ASSERT_EQ(moved->rgb(x + c.dx, y + c.dy), reference->rgb(x, y)) << c.format;
      }
    }
  }
  const Ink centred = inkOf(*render(text, rect, DT_CENTER | DT_SINGLELINE));
  EXPECT_LE(std::abs((centred.left - rect.left) - (rect.right - centred.right)), 3);
}

TEST(CanvasTextTest, PrefixUnderlinesTheMarkedCharacter) {
  const Font& font = Font::system();
  const struct {
    std::u16string text;
    std::u16string before;  // what precedes the marked character
    char16_t marked;
    std::u16string plain;
  } cases[] = {
      {u"&Connect", u"", u'C', u"Connect"},
      {u"Sa&ve", u"Sa", u'v', u"Save"},
      {u"&&&x", u"&", u'x', u"&x"},
  };
  const RECT rect{6, 4, 190, 40};
  for (const auto& c : cases) {
    const auto prefixed = render(c.text, rect, DT_LEFT);
    const auto plain = render(c.plain, rect, DT_NOPREFIX);
    const int row = rect.top + font.ascent() + font.underlineOffset();
    const int from = rect.left + font.textWidth(c.before);
    const int to = from + font.glyph(c.marked).advance;
    int differences = 0;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (prefixed->rgb(x, y) == plain->rgb(x, y)) continue;
        ++differences;
        EXPECT_EQ(y, row);
        EXPECT_TRUE(x >= from && x < to) << x;
        EXPECT_EQ(prefixed->rgb(x, y), 0u);
      }
    }
    EXPECT_EQ(differences, to - from);
  }
}

TEST(CanvasTextTest, PrefixesResolveToThePlainText) {
  const struct {
    std::u16string text;
    unsigned format;
    std::u16string shown;
  } cases[] = {
      {u"a&&b", DT_LEFT, u"a&b"},
      {u"&&", DT_LEFT, u"&"},
      {u"x&", DT_LEFT, u"x"},
      {u"a&&b", DT_NOPREFIX, u"a&&b"},
      {u"ab\r\ncd", DT_SINGLELINE, u"abcd"},
  };
  const RECT rect{6, 4, 190, 40};
  for (const auto& c : cases) {
    const auto drawn = render(c.text, rect, c.format);
    EXPECT_GT(inkOf(*drawn).pixels, 0);
    EXPECT_EQ(drawn->memory(), render(c.shown, rect, DT_NOPREFIX | DT_SINGLELINE)->memory());
  }
  EXPECT_NE(render(u"a&b", rect, DT_NOPREFIX)->memory(), render(u"ab", rect, DT_NOPREFIX)->memory());
}

TEST(CanvasTextTest, LineBreaksStartNewLinesOneLineHeightApart) {
  const Font& font = Font::system();
  const RECT rect{4, 2, 150, 78};
  const auto whole = render(u"ab\r\ncd\nef\rgh", rect, DT_LEFT);
  TestSurface pieces(200, 80, 32);
  pieces.paint(kWhite);
  Canvas canvas(pieces);
  int top = rect.top;
  for (const char16_t* line : {u"ab", u"cd", u"ef", u"gh"}) {
    canvas.drawText(line, {rect.left, top, rect.right, rect.bottom}, DT_LEFT, RGB(0, 0, 0), font);
    top += font.height();
  }
  EXPECT_EQ(whole->memory(), pieces.memory());
  EXPECT_GE(inkOf(*whole).bottom, rect.top + 3 * font.height());
}

std::u16string lineText(const TextLayout& layout, std::size_t i) {
  return layout.text.substr(layout.lines[i].begin, layout.lines[i].end - layout.lines[i].begin);
}

TEST(CanvasTextTest, WordBreakFillsLinesGreedilyAndDropsTheBreakingSpaces) {
  const Font& font = Font::system();
  const std::u16string text = u"For a port other then 1024, please specify HOST:PORT (e.g. 192.168.0.1:5012)";
  for (int width : {0, 60, 90, 120, 150, 203}) {
    const TextLayout layout = layoutText(text, DT_WORDBREAK, width, font);
    ASSERT_GT(layout.lines.size(), 1u) << width;
    std::u16string joined;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
      const std::u16string shown = lineText(layout, i);
      const bool oneWord = shown.find(u' ') == std::u16string::npos;
      if (!oneWord) {
        EXPECT_LE(layout.lines[i].width, width) << width << ": " << i;
      }
      EXPECT_EQ(layout.lines[i].width, font.textWidth(shown));
      EXPECT_NE(shown.front(), u' ');
      EXPECT_NE(shown.back(), u' ');
      if (i + 1 < layout.lines.size()) {
        const std::u16string next = lineText(layout, i + 1);
        const std::u16string nextWord = next.substr(0, next.find(u' '));
        EXPECT_GT(font.textWidth(shown + u" " + nextWord), width) << width << ": the next word would have fitted";
      }
      joined += (i == 0 ? u"" : u" ") + shown;
    }
    EXPECT_EQ(joined, text) << width;
  }

  const TextLayout longWord = layoutText(u"a verylongwordhere b", DT_WORDBREAK, 30, font);
  ASSERT_EQ(longWord.lines.size(), 3u);
  EXPECT_EQ(lineText(longWord, 1), u"verylongwordhere");
}

TEST(CanvasTextTest, WrappedTextDrawsItsLinesOneLineHeightApart) {
  const Font& font = Font::system();
  const std::u16string text = u"For a port other then 1024, please specify HOST:PORT (e.g. 192.168.0.1:5012)";
  const int width = 120;
  const TextLayout layout = layoutText(text, DT_WORDBREAK, width, font);
  const auto wrapped = render(text, {0, 0, width, 80}, DT_WORDBREAK);
  TestSurface lines(200, 80, 32);
  lines.paint(kWhite);
  Canvas canvas(lines);
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const int top = static_cast<int>(i) * font.height();
    canvas.drawText(lineText(layout, i), {0, top, width, 80}, DT_SINGLELINE, RGB(0, 0, 0), font);
  }
  EXPECT_GT(inkOf(lines).pixels, 0);
  EXPECT_EQ(wrapped->memory(), lines.memory());
}

TEST(CanvasTextTest, EndEllipsisKeepsAsMuchAsFits) {
  const Font& font = Font::system();
  const std::u16string text = u"Connect to Listening Client";
  const int width = 80;
  const TextLayout layout = layoutText(text, DT_SINGLELINE | DT_END_ELLIPSIS, width, font);
  ASSERT_EQ(layout.lines.size(), 1u);
  const TextLine& line = layout.lines[0];
  const std::u16string kept = text.substr(0, line.end);
  EXPECT_TRUE(line.ellipsis);
  EXPECT_LE(line.width, width);
  EXPECT_EQ(line.width, font.textWidth(kept + u"..."));
  EXPECT_GT(font.textWidth(text.substr(0, line.end + 1) + u"..."), width);

  const TextLayout fits = layoutText(u"Connect", DT_SINGLELINE | DT_END_ELLIPSIS, width, font);
  EXPECT_FALSE(fits.lines[0].ellipsis);
  EXPECT_EQ(fits.lines[0].end, 7u);

  const RECT rect{5, 5, 5 + width, 30};
  EXPECT_EQ(render(text, rect, DT_SINGLELINE | DT_END_ELLIPSIS)->memory(),
            render(kept + u"...", rect, DT_SINGLELINE)->memory());
}

TEST(CanvasTextTest, ExtentMatchesTheInk) {
  const Font& font = Font::system();
  for (const char16_t* text : {u"Connect to Listening Client", u"State:", u"192.168.0.1", u"Wg"}) {
    const Extent extent = Canvas::textExtent(text, font);
    EXPECT_EQ(extent.height, font.height());
    const Ink ink = inkOf(*render(text, {0, 0, 200, 80}, DT_NOPREFIX));
    EXPECT_LE(std::abs((ink.right - ink.left) - extent.width), 2) << extent.width;
    EXPECT_LE(ink.bottom, font.height());
  }
  EXPECT_EQ(Canvas::textExtent(u"", font).width, 0);
  EXPECT_GT(Canvas::textExtent(u"&C", font).width, Canvas::textExtent(u"C", font).width);
}

TEST(CanvasTextTest, CharactersOutsideTheBasicPlaneAndMissingOnesDraw) {
  const RECT rect{4, 4, 100, 30};
  const auto emoji = render(u"\U0001F600", rect, DT_LEFT);
  const Ink ink = inkOf(*emoji);
  EXPECT_GT(ink.pixels, 0);
  EXPECT_LE(ink.right - ink.left, Font::system().glyph(0x1F600).advance + 1);
  EXPECT_NE(emoji->memory(), render(u"\uFFFD\uFFFD", rect, DT_LEFT)->memory());

  const auto missing = render(u"\U0001F642", rect, DT_LEFT);
  EXPECT_GT(inkOf(*missing).pixels, 0);
  EXPECT_EQ(missing->memory(), render(u"\U0010FFFD", rect, DT_LEFT)->memory());

  const std::u16string broken = {u'a', char16_t{0xD800}, u'b', char16_t{0xDC00}};
  EXPECT_EQ(render(broken, rect, DT_LEFT)->memory(), render(u"a\uFFFDb\uFFFD", rect, DT_LEFT)->memory());
}

}  // namespace
}  // namespace device::gdi
