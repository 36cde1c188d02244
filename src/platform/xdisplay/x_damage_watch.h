// The Damage extension watching a window: each drawing on it or on a window
// inside it is reported as one rectangle (raw rectangles), and the reports
// are collected without waiting.
#pragma once

#include <xcb/damage.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/geometry.h"

namespace device {

class XDamageWatch {
 public:
  // Null when the display cannot report damage, with `error` set to why, as
  // said of the display ("has no ...").
  static std::unique_ptr<XDamageWatch> create(xcb_connection_t* connection, xcb_window_t window, std::string& error);
  ~XDamageWatch();
  XDamageWatch(const XDamageWatch&) = delete;
  XDamageWatch& operator=(const XDamageWatch&) = delete;

  // Hands each area reported since the last call to `damaged`, in window
  // coordinates and in the order drawn. Never waits for the display; other
  // events are dropped.
  void collect(const std::function<void(const RECT&)>& damaged);

 private:
  XDamageWatch(xcb_connection_t* connection, xcb_damage_damage_t damage, std::uint8_t notifyEvent)
      : m_connection(connection), m_damage(damage), m_notifyEvent(notifyEvent) {}

  xcb_connection_t* m_connection;
  xcb_damage_damage_t m_damage;
  std::uint8_t m_notifyEvent;  // the response type of a damage report
};

}  // namespace device
