#include "platform/xdisplay/x_keyboard.h"

#include <algorithm>
#include <chrono>

#include "platform/xdisplay/x_connection.h"

namespace device {
namespace {

// Enough for any text typed at once, few enough to leave the mapping mostly alone.
constexpr std::size_t kMostSpares = 8;
// How long the spare keycodes' emptying may take at the end, as for any input.
constexpr std::chrono::seconds kEmptyingBound{1};

}  // namespace

XKeyboard::XKeyboard(xcb_connection_t* connection)
    : m_connection(connection),
      m_symbols(xcb_key_symbols_alloc(connection)),
      m_minKeycode(xcb_get_setup(connection)->min_keycode),
      m_maxKeycode(xcb_get_setup(connection)->max_keycode) {
  const auto count = static_cast<std::uint8_t>(m_maxKeycode - m_minKeycode + 1);
  const XReply<xcb_get_keyboard_mapping_reply_t> mapping(
      xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, m_minKeycode, count), nullptr));
  if (!mapping) return;
  m_keysymsPerKeycode = mapping->keysyms_per_keycode;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  for (int keycode = m_minKeycode; keycode <= m_maxKeycode && m_spares.size() < kMostSpares; ++keycode) {
    const xcb_keysym_t* row = keysyms + static_cast<std::size_t>(keycode - m_minKeycode) * m_keysymsPerKeycode;
    if (std::all_of(row, row + m_keysymsPerKeycode, [](xcb_keysym_t keysym) { return keysym == XCB_NO_SYMBOL; })) {
      m_spares.push_back({static_cast<xcb_keycode_t>(keycode), 0});
    }
  }
}

XKeyboard::~XKeyboard() {
  bool emptied = false;
  for (const Binding& spare : m_spares) {
    if (spare.keysym == 0) continue;
    setKeysym(spare.keycode, XCB_NO_SYMBOL);
    emptied = true;
  }
  // A connection closed right after the requests may be gone before the
  // display has read them (a display that does not reset keeps the bindings):
  // the display's answer to a later request says it has them.
  if (emptied) roundTrip(m_connection, kEmptyingBound);
}

std::optional<XKeyboard::Key> XKeyboard::find(std::uint32_t keysym) const {
  if (!m_symbols || keysym == 0) return std::nullopt;
  for (const bool shifted : {false, true}) {
    for (int keycode = m_minKeycode; keycode <= m_maxKeycode; ++keycode) {
      const auto code = static_cast<xcb_keycode_t>(keycode);
      if (xcb_key_symbols_get_keysym(m_symbols.get(), code, shifted ? 1 : 0) == keysym) return Key{code, shifted};
    }
  }
  return std::nullopt;
}

std::optional<xcb_keycode_t> XKeyboard::bind(std::uint32_t keysym) {
  if (m_spares.empty() || m_keysymsPerKeycode == 0) return std::nullopt;
  auto bound = std::find_if(m_spares.begin(), m_spares.end(), [&](const Binding& b) { return b.keysym == keysym; });
  if (bound == m_spares.end()) {
    bound = m_spares.begin();
    setKeysym(bound->keycode, keysym);
    bound->keysym = keysym;
  }
  const Binding binding = *bound;
  m_spares.erase(bound);
  m_spares.push_back(binding);
  return binding.keycode;
}

void XKeyboard::setKeysym(xcb_keycode_t keycode, std::uint32_t keysym) {
  std::vector<xcb_keysym_t> row(m_keysymsPerKeycode, XCB_NO_SYMBOL);
  row[0] = keysym;
  if (row.size() > 1) row[1] = keysym;
  xcb_change_keyboard_mapping(m_connection, 1, keycode, m_keysymsPerKeycode, row.data());
  // The next look-up asks again rather than trusting what it held.
  m_symbols.reset(xcb_key_symbols_alloc(m_connection));
}

void XKeyboard::mappingChanged(xcb_mapping_notify_event_t* event) {
  if (m_symbols) xcb_refresh_keyboard_mapping(m_symbols.get(), event);
}

}  // namespace device
