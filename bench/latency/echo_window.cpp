#include "echo_window.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "x_display.h"

namespace bench::latency {

namespace {

constexpr std::uint32_t kBackground = 0x808080;
constexpr std::uint32_t kSquareColours[2] = {0x2050a0, 0xe0c040};

}  // namespace

int runEchoWindow(const std::string& display) try {
  XDisplay x(display);
  xcb_connection_t* c = x.connection();
  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t values[] = {kBackground, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x.screen()->root, 0, 0, static_cast<std::uint16_t>(x.width()),
                    static_cast<std::uint16_t>(x.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, x.screen()->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  xcb_map_window(c, window);
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
  xcb_flush(c);

  const int left = (x.width() - kSquareSide) / 2;
  const int top = (x.height() - kSquareSide) / 2;
  int shown = 0;
  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    const int type = event->response_type & 0x7f;
    std::free(event);
    if (type == XCB_KEY_PRESS) shown ^= 1;
    if (type == XCB_KEY_PRESS || type == XCB_EXPOSE)
      x.fill(window, left, top, kSquareSide, kSquareSide, kSquareColours[shown]);
  }
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "echo window: %s\n", e.what());
  return 1;
}

}  // namespace bench::latency
