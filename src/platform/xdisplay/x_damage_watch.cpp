#include "platform/xdisplay/x_damage_watch.h"

#include <xcb/xfixes.h>

#include "platform/xdisplay/x_connection.h"

namespace device {
namespace {

// An event's type without the bit that marks one sent by another client.
constexpr std::uint8_t kEventType = 0x7F;

bool present(xcb_connection_t* connection, xcb_extension_t* extension) {
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
  return data != nullptr && data->present != 0;
}

}  // namespace

std::unique_ptr<XDamageWatch> XDamageWatch::create(xcb_connection_t* connection, xcb_window_t window,
                                                   std::string& error) {
  // Damage keeps its areas as XFixes regions: both are needed, each version
  // announced before use.
  if (!present(connection, &xcb_xfixes_id) || !present(connection, &xcb_damage_id)) {
    error = "has no DAMAGE extension, so its changes cannot be followed";
    return nullptr;
  }
  const XReply<xcb_xfixes_query_version_reply_t> fixes(xcb_xfixes_query_version_reply(
      connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
  const XReply<xcb_damage_query_version_reply_t> damageVersion(xcb_damage_query_version_reply(
      connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
  if (!fixes || !damageVersion) {
    error = "did not answer the DAMAGE version query";
    return nullptr;
  }
  const xcb_damage_damage_t damage = xcb_generate_id(connection);
  if (requestError(connection,
                   xcb_damage_create_checked(connection, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES))) {
    error = "refused to report damage on its root window";
    return nullptr;
  }
  const auto notify =
      static_cast<std::uint8_t>(xcb_get_extension_data(connection, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY);
  return std::unique_ptr<XDamageWatch>(new XDamageWatch(connection, damage, notify));
}

XDamageWatch::~XDamageWatch() {
  xcb_damage_destroy(m_connection, m_damage);
  xcb_flush(m_connection);
}

void XDamageWatch::collect(const std::function<void(const RECT&)>& damaged) {
  bool reported = false;
  while (XReply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)}) {
    if ((event->response_type & kEventType) != m_notifyEvent) continue;
    const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event.get());
    if (notify->damage != m_damage) continue;
    const xcb_rectangle_t& a = notify->area;
    damaged({a.x, a.y, a.x + a.width, a.y + a.height});
    reported = true;
  }
  // Raw reports do not wait for a repair, but the display still gathers the
  // region; emptying it keeps that small.
  if (reported) {
    xcb_damage_subtract(m_connection, m_damage, XCB_NONE, XCB_NONE);
    xcb_flush(m_connection);
  }
}

}  // namespace device
