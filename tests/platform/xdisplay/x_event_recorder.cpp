#include "platform/xdisplay/x_event_recorder.h"

#include <cstdlib>

namespace xdisplay_test {

XEventRecorder::XEventRecorder(const std::string& display, int x, int y, int width, int height) {
  m_connection = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(m_connection) != 0) return;
  m_symbols = xcb_key_symbols_alloc(m_connection);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
  const xcb_window_t window = xcb_generate_id(m_connection);
  const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE;
  xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                    0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
  xcb_map_window(m_connection, window);
  xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
  std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
  m_window = window;
}

XEventRecorder::~XEventRecorder() {
  if (m_symbols != nullptr) xcb_key_symbols_free(m_symbols);
  xcb_disconnect(m_connection);
}

void XEventRecorder::collect() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
    switch (event->response_type & 0x7F) {
      case XCB_KEY_PRESS: {
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        const int level = (key->state & XCB_MOD_MASK_SHIFT) != 0 ? 1 : 0;
        m_keysyms.push_back(xcb_key_symbols_get_keysym(m_symbols, key->detail, level));
        break;
      }
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE: {
        const auto* button = reinterpret_cast<const xcb_button_press_event_t*>(event);
        m_buttons.push_back(
            {(event->response_type & 0x7F) == XCB_BUTTON_PRESS, button->detail, button->event_x, button->event_y});
        break;
      }
      case XCB_MAPPING_NOTIFY:
        xcb_refresh_keyboard_mapping(m_symbols, reinterpret_cast<xcb_mapping_notify_event_t*>(event));
        break;
      default: break;
    }
    std::free(event);
  }
}

}  // namespace xdisplay_test
