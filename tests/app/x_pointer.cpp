#include "x_pointer.h"

#include <xcb/xtest.h>

#include <cstdint>
#include <cstdlib>

namespace app_test {
namespace {

constexpr std::uint8_t kLeftButton = 1;

}  // namespace

XPointer::XPointer(const std::string& display) {
  m_connection = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(m_connection) != 0) return;
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(m_connection, &xcb_test_id);
  if (xtest == nullptr || xtest->present == 0) return;
  m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XPointer::~XPointer() { xcb_disconnect(m_connection); }

void XPointer::Click(int x, int y, int count) {
  xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 0);
  for (int i = 0; i < count; ++i) {
    xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, kLeftButton, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, kLeftButton, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  }
  // A reply comes after every request before it has been carried out.
  std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

}  // namespace app_test
