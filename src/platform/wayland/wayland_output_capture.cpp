#include "platform/wayland/wayland_output_capture.h"

#include <wayland-protocols/wlr-screencopy-unstable-v1-client-protocol.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace device {
namespace {

// copy_with_damage came with version 2, the end of the buffer list with 3.
constexpr std::uint32_t kNeededVersion = 2;
constexpr std::uint32_t kBestVersion = 3;

// Bits a pixel of a wl_shm format takes when served; 0 for one that cannot be.
int servedBits(std::uint32_t format) {
  switch (format) {
    case WL_SHM_FORMAT_XRGB8888:
    case WL_SHM_FORMAT_ARGB8888: return 32;
    case WL_SHM_FORMAT_RGB565: return 16;
    default: return 0;
  }
}

std::string hexFormat(std::uint32_t format) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", format);
  return text;
}

// The compositor stored the copy bottom row first: turned upright in place.
void flipRows(std::uint8_t* pixels, int stride, int height) {
  std::vector<std::uint8_t> spare(static_cast<std::size_t>(stride));
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* upper = pixels + static_cast<std::ptrdiff_t>(top) * stride;
    std::uint8_t* lower = pixels + static_cast<std::ptrdiff_t>(bottom) * stride;
    std::memcpy(spare.data(), upper, spare.size());
    std::memcpy(upper, lower, spare.size());
    std::memcpy(lower, spare.data(), spare.size());
  }
}

}  // namespace

const zwlr_screencopy_frame_v1_listener WaylandOutputCapture::kFrameListener = {
    onBuffer, onFlags, onReady, onFailed, onDamage, onDmabuf, onBufferDone};

std::unique_ptr<WaylandOutputCapture> WaylandOutputCapture::open(std::string_view socket, std::string& error) {
  std::unique_ptr<WaylandConnection> connection = WaylandConnection::open(socket, error);
  if (!connection) return nullptr;
  const std::string named = connection->described();
  const WaylandConnection::Global* manager = connection->find(zwlr_screencopy_manager_v1_interface.name);
  const WaylandConnection::Global* output = connection->find(wl_output_interface.name);
  const WaylandConnection::Global* shm = connection->find(wl_shm_interface.name);
  if (manager == nullptr) {
    error = named + " has no wlr-screencopy: it cannot be served (sway, Hyprland, river and labwc have it)";
    return nullptr;
  }
  if (manager->version < kNeededVersion) {
    error = named + " has wlr-screencopy version " + std::to_string(manager->version) +
            ", which reports no damage; version 2 or later can be served";
    return nullptr;
  }
  if (output == nullptr) {
    error = named + " has no output to serve";
    return nullptr;
  }
  if (shm == nullptr) {
    error = named + " shares no memory (wl_shm) to copy its output into";
    return nullptr;
  }
  std::unique_ptr<WaylandOutputCapture> capture(new WaylandOutputCapture(std::move(connection)));
  WaylandConnection& bound = *capture->m_connection;
  capture->m_manager =
      bound.bind<zwlr_screencopy_manager_v1>(*manager, zwlr_screencopy_manager_v1_interface, kBestVersion);
  capture->m_output = bound.bind<wl_output>(*output, wl_output_interface, 1);
  capture->m_shm = bound.bind<wl_shm>(*shm, wl_shm_interface, 1);

  // The first copy of all with damage is answered at once, and names the
  // whole output: an output that never changes has a picture too, and from
  // then on only what changed is named. (After a plain first copy, the first
  // with damage would name the whole output again, for nothing.)
  capture->request(true);
  const auto deadline = std::chrono::steady_clock::now() + kWaylandAnswerBound;
  while (capture->m_state == State::describing || capture->m_state == State::copying) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      error = named + " copied no picture of its output within " + std::to_string(kWaylandAnswerBound.count()) + " s";
      return nullptr;
    }
    if (!bound.dispatch(left)) {
      error = named + " went away before it copied its output";
      return nullptr;
    }
  }
  if (capture->m_state == State::unservable) {
    error = named + " copies its output only in pixel format " + hexFormat(capture->m_refusedFormat) +
            "; XRGB8888, ARGB8888 and RGB565 can be served";
    return nullptr;
  }
  if (capture->m_state == State::failed) {
    error = named + " failed to copy its output";
    return nullptr;
  }
  std::vector<RECT> changed;
  capture->take(changed);
  return capture;
}

WaylandOutputCapture::WaylandOutputCapture(std::unique_ptr<WaylandConnection> connection)
    : m_connection(std::move(connection)) {}

WaylandOutputCapture::~WaylandOutputCapture() {
  if (m_pending != nullptr) zwlr_screencopy_frame_v1_destroy(m_pending);
  m_buffers[0].reset();
  m_buffers[1].reset();
  wl_shm_destroy(m_shm);
  wl_output_destroy(m_output);
  zwlr_screencopy_manager_v1_destroy(m_manager);
  // Sent before the connection closes, so the compositor frees them at once.
  wl_display_flush(m_connection->display());
}

void WaylandOutputCapture::request(bool withDamage) {
  m_pending = zwlr_screencopy_manager_v1_capture_output(m_manager, 0, m_output);
  zwlr_screencopy_frame_v1_add_listener(m_pending, &kFrameListener, this);
  m_state = State::describing;
  m_withDamage = withDamage;
  m_offered = {};
  m_yInverted = false;
  m_damage.clear();
}

void WaylandOutputCapture::described() {
  if (m_offered.width == 0) {
    m_state = State::unservable;
    return;
  }
  std::unique_ptr<WaylandShmBuffer>& back = m_buffers[1 - m_front];
  if (!back || !(back->layout() == m_offered)) back = WaylandShmBuffer::create(m_shm, m_offered);
  if (!back) {
    m_state = State::failed;
    return;
  }
  // An output of a new size changed all over, and may not change again for
  // long: copied at once (the first copy comes at once anyway).
  const bool resized = m_offered.width != m_frame.width || m_offered.height != m_frame.height;
  if (m_frame.width != 0 && resized) m_withDamage = false;
  if (m_withDamage) {
    zwlr_screencopy_frame_v1_copy_with_damage(m_pending, back->buffer());
  } else {
    zwlr_screencopy_frame_v1_copy(m_pending, back->buffer());
  }
  m_state = State::copying;
}

bool WaylandOutputCapture::collect(std::vector<RECT>& changed) {
  if (lost() || m_state == State::unservable) return false;
  if (!m_connection->dispatch(std::chrono::milliseconds(0))) return false;
  if (m_state == State::failed) {
    // Most often the output changed size under the copy: a copy at once,
    // since the compositor may have nothing more to report after the change.
    zwlr_screencopy_frame_v1_destroy(m_pending);
    request(false);
    m_connection->dispatch(std::chrono::milliseconds(0));
  }
  const bool ready = m_state == State::ready;
  if (ready) take(changed);
  // What the events and take() asked for goes now: the next copy must be
  // waiting when the output changes, not when somebody looks again.
  wl_display_flush(m_connection->display());
  return ready;
}

void WaylandOutputCapture::take(std::vector<RECT>& changed) {
  zwlr_screencopy_frame_v1_destroy(m_pending);
  m_pending = nullptr;
  m_front = 1 - m_front;
  const WaylandShmBuffer& front = *m_buffers[m_front];
  const WaylandShmLayout& layout = front.layout();
  if (m_yInverted) {
    flipRows(front.pixels(), layout.stride, layout.height);
    for (RECT& area : m_damage) area = {area.left, layout.height - area.bottom, area.right, layout.height - area.top};
  }
  m_frame = {front.pixels(), layout.width, layout.height, layout.stride, servedBits(layout.format)};
  ++m_copies;
  // A copy taken at once comes with no report of what changed before it.
  const bool named = m_withDamage && !m_damage.empty();
  changed = named ? std::move(m_damage) : std::vector<RECT>{{0, 0, layout.width, layout.height}};
  request(true);
}

void WaylandOutputCapture::onBuffer(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format,
                                    std::uint32_t width, std::uint32_t height, std::uint32_t stride) {
  auto& capture = *static_cast<WaylandOutputCapture*>(data);
  const int bits = servedBits(format);
  if (bits == 0) {
    capture.m_refusedFormat = format;
  } else if (capture.m_offered.width == 0 || bits > servedBits(capture.m_offered.format)) {
    capture.m_offered = {format, static_cast<int>(width), static_cast<int>(height), static_cast<int>(stride)};
  }
  // Before version 3 the one buffer described is the whole list.
  if (zwlr_screencopy_frame_v1_get_version(frame) < 3) capture.described();
}

void WaylandOutputCapture::onFlags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
  static_cast<WaylandOutputCapture*>(data)->m_yInverted = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}

void WaylandOutputCapture::onReady(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
  static_cast<WaylandOutputCapture*>(data)->m_state = State::ready;
}

void WaylandOutputCapture::onFailed(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<WaylandOutputCapture*>(data)->m_state = State::failed;
}

void WaylandOutputCapture::onDamage(void* data, zwlr_screencopy_frame_v1*, std::uint32_t x, std::uint32_t y,
                                    std::uint32_t width, std::uint32_t height) {
  const auto left = static_cast<std::int32_t>(x);
  const auto top = static_cast<std::int32_t>(y);
  static_cast<WaylandOutputCapture*>(data)->m_damage.push_back(
      {left, top, left + static_cast<std::int32_t>(width), top + static_cast<std::int32_t>(height)});
}

// Copies go to shared memory only; a compositor that offers DMA-BUF offers
// shared memory as well.
void WaylandOutputCapture::onDmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {}

void WaylandOutputCapture::onBufferDone(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<WaylandOutputCapture*>(data)->described();
}

}  // namespace device
