// The keyboard a virtual keyboard stands for: the keymap handed to the
// compositor (a US layout, with keysyms it lacks put on spare keycodes for the
// moment) and the modifiers its keys have put down, as the compositor works
// them out from the same keymap.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace device {

class WaylandKeymap {
 public:
  struct Key {
    std::uint32_t keycode = 0;  // an XKB keycode: the evdev code + 8
    std::uint32_t level = 0;    // the shift level that gives the keysym
  };
  // As the virtual keyboard's modifiers request takes them.
  struct Modifiers {
    std::uint32_t depressed = 0;
    std::uint32_t latched = 0;
    std::uint32_t locked = 0;
    std::uint32_t group = 0;
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
  };

  // Null, with `error` set to a one-line reason, when xkbcommon cannot build
  // the layout (its data files missing).
  static std::unique_ptr<WaylandKeymap> create(std::string& error);
  ~WaylandKeymap();
  WaylandKeymap(const WaylandKeymap&) = delete;
  WaylandKeymap& operator=(const WaylandKeymap&) = delete;

  // The key that gives `keysym`, at the lowest level any key gives it.
  std::optional<Key> find(std::uint32_t keysym) const;
  // The modifiers that select `key`'s level, and no others.
  Modifiers levelModifiers(const Key& key) const;
  // A spare keycode bound to `keysym`: the one already bound to it, else the
  // least recently bound, whose keysym the keymap then gives instead. Nothing
  // when the keymap cannot be rebuilt.
  std::optional<std::uint32_t> bind(std::uint32_t keysym);
  // The keymap in the XKB text format, ending in a NUL that counts in its
  // size; it changes when bind() binds a keysym anew.
  const std::string& text() const { return m_text; }

  // The key goes down or up. False, changing nothing, when it already is
  // (a key held down is repeated by the compositor's clients, not pressed again).
  bool press(std::uint32_t keycode, bool down);
  // The modifiers the keys pressed so far have put down (Num Lock is on to
  // begin with, so that the number pad's keys are its digits).
  Modifiers modifiers() const;

 private:
  struct Binding {
    std::uint32_t keycode = 0;
    std::string name;  // the key's name in the keymap's text
    std::uint32_t keysym = 0;
  };
  struct Unref {
    void operator()(xkb_context* context) const;
    void operator()(xkb_keymap* keymap) const;
    void operator()(xkb_state* state) const;
  };

  WaylandKeymap() = default;
  bool build(std::string& error);

  std::unique_ptr<xkb_context, Unref> m_context;
  std::string m_base;  // the layout's text, without bindings
  std::unique_ptr<xkb_keymap, Unref> m_keymap;
  std::unique_ptr<xkb_state, Unref> m_state;
  std::string m_text;
  std::vector<Binding> m_spares;      // least recently bound first
  std::vector<std::uint32_t> m_held;  // keycodes down, in the order they went down
};

}  // namespace device
