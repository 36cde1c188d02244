// The display's keyboard mapping, as XTEST needs it: which keycode gives a
// keysym and whether with shift, and spare keycodes (ones the mapping leaves
// empty) bound to keysyms it lacks. Bound keycodes are emptied again when
// the object goes.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace device {

class XKeyboard {
 public:
  struct Key {
    xcb_keycode_t keycode = 0;
    bool shifted = false;  // the keysym is on the key's second level
  };

  explicit XKeyboard(xcb_connection_t* connection);
  ~XKeyboard();
  XKeyboard(const XKeyboard&) = delete;
  XKeyboard& operator=(const XKeyboard&) = delete;

  // The key that gives `keysym`, unshifted when a key does so.
  std::optional<Key> find(std::uint32_t keysym) const;
  // A spare keycode bound to `keysym` (on both levels); the one already bound
  // to it, else the least recently bound. Nothing when there is no spare one.
  std::optional<xcb_keycode_t> bind(std::uint32_t keysym);
  // Takes in a mapping change the display announced.
  void mappingChanged(xcb_mapping_notify_event_t* event);

 private:
  struct Binding {
    xcb_keycode_t keycode = 0;
    std::uint32_t keysym = 0;
  };
  struct FreeSymbols {
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
  };

  void setKeysym(xcb_keycode_t keycode, std::uint32_t keysym);

  xcb_connection_t* m_connection;
  std::unique_ptr<xcb_key_symbols_t, FreeSymbols> m_symbols;
  xcb_keycode_t m_minKeycode;
  xcb_keycode_t m_maxKeycode;
  std::uint8_t m_keysymsPerKeycode = 0;
  std::vector<Binding> m_spares;  // least recently bound first
};

}  // namespace device
