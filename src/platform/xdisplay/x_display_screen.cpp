#include "platform/xdisplay/x_display_screen.h"

#include <algorithm>
#include <utility>

#include "platform/gfx/system_palette.h"
#include "platform/xdisplay/x_connection.h"
#include "platform/xdisplay/x_damage_watch.h"
#include "platform/xdisplay/x_image_reader.h"
#include "platform/xdisplay/x_pixel_layout.h"

namespace device {

struct XDisplayScreen::Display {
  // Declared first, so that it goes last.
  XDisplay display;
  XPixelLayout layout;
  std::unique_ptr<XDamageWatch> damage;
  std::unique_ptr<XImageReader> reader;
};

namespace {

// Past this many separate areas the whole screen is fetched in one request.
constexpr std::size_t kMostStaleAreas = 16;

const xcb_visualtype_t* rootVisual(const xcb_screen_t& screen) {
  for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0; xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id == screen.root_visual) return visuals.data;
    }
  }
  return nullptr;
}

const xcb_format_t* pixmapFormat(const xcb_setup_t* setup, std::uint8_t depth) {
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
    if (formats.data->depth == depth) return formats.data;
  }
  return nullptr;
}

// How the root window's pixels come in images; empty `why` when they can be served.
XPixelLayout rootLayout(xcb_connection_t* connection, const xcb_screen_t& screen, std::string& why) {
  XPixelLayout layout;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const xcb_visualtype_t* visual = rootVisual(screen);
  const xcb_format_t* format = pixmapFormat(setup, screen.root_depth);
  if (visual == nullptr || format == nullptr) {
    why = "does not describe its root window's pixels";
    return layout;
  }
  if (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR && visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR) {
    why = "has a colour-mapped root window (depth " + std::to_string(screen.root_depth) +
          "); 16- and 24-bit true colour can be served";
    return layout;
  }
  layout.bitsPerPixel = format->bits_per_pixel;
  layout.scanlinePad = format->scanline_pad;
  layout.redMask = visual->red_mask;
  layout.greenMask = visual->green_mask;
  layout.blueMask = visual->blue_mask;
  layout.mostSignificantByteFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  if (const std::string reason = unservableReason(layout); !reason.empty()) {
    why = "cannot be served at depth " + std::to_string(screen.root_depth) + ": " + reason;
  }
  return layout;
}

}  // namespace

std::unique_ptr<XDisplayScreen::Display> XDisplayScreen::connect(std::string_view displayName, std::string& error) {
  auto display = std::make_unique<Display>();
  display->display = connectToDisplay(displayName, error);
  if (!display->display.connection) return nullptr;
  xcb_connection_t* connection = display->display.connection.get();
  const xcb_screen_t& root = *display->display.screen;
  const std::string named = "the X display '" + display->display.name + "' ";

  std::string why;
  display->layout = rootLayout(connection, root, why);
  if (why.empty()) display->damage = XDamageWatch::create(connection, root.root, why);
  if (!why.empty()) {
    error = named + why;
    return nullptr;
  }
  display->reader = std::make_unique<XImageReader>(connection, root.root, display->layout, root.width_in_pixels,
                                                   root.height_in_pixels);
  return display;
}

std::unique_ptr<XDisplayScreen> XDisplayScreen::open(std::string_view displayName, std::string& error) {
  std::unique_ptr<Display> display = connect(displayName, error);
  if (!display) return nullptr;
  return std::unique_ptr<XDisplayScreen>(new XDisplayScreen(std::move(display)));
}

XDisplayScreen::XDisplayScreen(std::unique_ptr<Display> display) : m_name(display->display.name), m_history(RECT{}) {
  std::lock_guard lock(m_mutex);
  take(display);
}

void XDisplayScreen::take(std::unique_ptr<Display>& display) {
  const xcb_screen_t& root = *display->display.screen;
  const int width = root.width_in_pixels;
  const int height = root.height_in_pixels;
  const int bitsPerPixel = display->layout.bitsPerPixel;
  m_display.swap(display);
  m_width = width;
  m_height = height;
  m_bitsPerPixel = bitsPerPixel;
  m_pixels = m_display->reader->frame();
  m_shadow.clear();
  if (m_pixels == nullptr) {
    m_shadow.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                    static_cast<std::size_t>(bitsPerPixel / 8));
    m_pixels = m_shadow.data();
  }
  m_history.resize(whole());
  m_stale.clear();
  m_wholeStale = true;
  m_fetchFailed = false;
}

bool XDisplayScreen::waitUntilLost(int wakeFd) const {
  return waitForHangUp(xcb_get_file_descriptor(m_display->display.connection.get()), wakeFd);
}

bool XDisplayScreen::reconnect(std::string& error) {
  std::unique_ptr<Display> display = connect(m_name, error);
  if (!display) return false;
  std::unique_lock lock(m_mutex);
  m_noReaders.wait(lock, [this] { return m_readers == 0; });
  take(display);
  return true;
}

XDisplayScreen::~XDisplayScreen() = default;

const std::array<PaletteEntry, 256>& XDisplayScreen::systemPalette() const { return paletteDeviceColors(); }

bool XDisplayScreen::sharesMemory() const {
  std::lock_guard lock(m_mutex);
  return m_display->reader->sharesMemory();
}

std::uint64_t XDisplayScreen::imageRequests() const {
  std::lock_guard lock(m_mutex);
  return m_imageRequests;
}

void XDisplayScreen::collectDamage() const {
  // Counted now rather than when the fetch failed, which was under a reader
  // about to see the old pixels with the count.
  if (m_fetchFailed) {
    m_history.add(whole());
    m_fetchFailed = false;
  }
  m_display->damage->collect([this](const RECT& area) {
    m_history.add(area);
    markStale(area);
  });
}

void XDisplayScreen::markStale(const RECT& area) const {
  const RECT onScreen{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, m_width.load()),
                      std::min(area.bottom, m_height.load())};
  if (m_wholeStale || onScreen.right <= onScreen.left || onScreen.bottom <= onScreen.top) return;
  if (m_stale.size() == kMostStaleAreas) {
    m_wholeStale = true;
    m_stale.clear();
    return;
  }
  m_stale.push_back(onScreen);
}

void XDisplayScreen::refresh() {
  // A display that is gone has nothing newer: its last picture stays.
  if (xcb_connection_has_error(m_display->display.connection.get()) != 0) return;
  const std::vector<RECT> areas = m_wholeStale ? std::vector<RECT>{whole()} : std::move(m_stale);
  m_stale.clear();
  m_wholeStale = false;
  const XPixelLayout& layout = m_display->layout;
  const int width = m_width.load();
  const int height = m_height.load();
  const std::size_t bytes = static_cast<std::size_t>(m_bitsPerPixel.load() / 8);
  const std::size_t pitch = static_cast<std::size_t>(width) * bytes;
  XImageReader& reader = *m_display->reader;
  for (const RECT& area : areas) {
    ++m_imageRequests;
    const int count = area.right - area.left;
    const bool whole = count == width && area.bottom - area.top == height;
    bool read = false;
    if (whole && reader.frame() != nullptr) {
      // One copy, the display's own, straight into the frame served.
      read = reader.readWhole();
    } else {
      read = reader.read(area, [&](const std::uint8_t* top, std::size_t stride) {
        for (int row = area.top; row < area.bottom; ++row, top += stride) {
          std::uint8_t* to =
              m_pixels + static_cast<std::size_t>(row) * pitch + static_cast<std::size_t>(area.left) * bytes;
          convertRow(layout, top, to, count);
        }
      });
    }
    // Still stale, and to be counted again, so that whoever takes the old
    // pixels for these comes back for them.
    if (!read) {
      markStale(area);
      m_fetchFailed = true;
    }
  }
}

gdi::PixelView XDisplayScreen::lockForReading() {
  std::lock_guard lock(m_mutex);
  if (m_readers == 0) {
    collectDamage();
    refresh();
  }
  ++m_readers;
  gdi::PixelView view;
  view.topRow = m_pixels;
  view.pitch = static_cast<std::ptrdiff_t>(m_width.load()) * (m_bitsPerPixel.load() / 8);
  view.width = m_width.load();
  view.height = m_height.load();
  view.bitCount = m_bitsPerPixel.load();
  view.green6 = view.bitCount == 16;
  return view;
}

void XDisplayScreen::unlockReading() {
  std::lock_guard lock(m_mutex);
  if (--m_readers == 0) m_noReaders.notify_all();
}

std::uint64_t XDisplayScreen::generation() const {
  std::lock_guard lock(m_mutex);
  if (m_readers == 0) collectDamage();
  return m_history.generation();
}

std::vector<RECT> XDisplayScreen::changedSince(std::uint64_t generation) const {
  std::lock_guard lock(m_mutex);
  if (m_readers == 0) collectDamage();
  return m_history.changedSince(generation);
}

std::uint64_t XDisplayScreen::waitForChange(std::uint64_t since, int wakeFd, ChangeDeadline deadline) {
  return waitOnConnection(since, wakeFd, deadline, [&] {
    std::unique_lock lock(m_mutex);
    // What came is taken only while nobody reads.
    m_noReaders.wait_until(lock, deadline, [this] { return m_readers == 0; });
    if (m_readers == 0) collectDamage();
    return std::pair{m_history.generation(), xcb_get_file_descriptor(m_display->display.connection.get())};
  });
}

}  // namespace device
