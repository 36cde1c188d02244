#include "platform/wayland/wayland_keymap.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace device {
namespace {

// Enough for any text typed at once, few enough to leave the layout mostly alone.
constexpr std::size_t kMostSpares = 8;
// Keycodes past this are beyond what X clients of the compositor can take.
constexpr xkb_keycode_t kHighestSpare = 255;

struct FreeText {
  void operator()(char* text) const { std::free(text); }
};

// The layout's text with the bound keys' symbols added to its own.
std::string withBindings(const std::string& base, const std::vector<std::string>& keys) {
  const std::size_t section = base.find("xkb_symbols");
  const std::size_t open = base.find('\n', section);
  if (section == std::string::npos || open == std::string::npos) return base;
  std::string lines;
  for (const std::string& key : keys) lines += key;
  std::string text = base;
  text.insert(open + 1, lines);
  return text;
}

}  // namespace

void WaylandKeymap::Unref::operator()(xkb_context* context) const { xkb_context_unref(context); }
void WaylandKeymap::Unref::operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
void WaylandKeymap::Unref::operator()(xkb_state* state) const { xkb_state_unref(state); }

WaylandKeymap::~WaylandKeymap() = default;

std::unique_ptr<WaylandKeymap> WaylandKeymap::create(std::string& error) {
  std::unique_ptr<WaylandKeymap> keymap(new WaylandKeymap);
  // The layout named here, whatever the environment would choose.
  keymap->m_context.reset(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
  if (!keymap->m_context) {
    error = "xkbcommon could not start";
    return nullptr;
  }
  const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
  const std::unique_ptr<xkb_keymap, Unref> layout(
      xkb_keymap_new_from_names(keymap->m_context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
  const std::unique_ptr<char, FreeText> text(layout ? xkb_keymap_get_as_string(layout.get(), XKB_KEYMAP_FORMAT_TEXT_V1)
                                                    : nullptr);
  if (!text) {
    error = "xkbcommon has no US keyboard layout (are the xkeyboard-config data files installed?)";
    return nullptr;
  }
  keymap->m_base = text.get();
  const xkb_keycode_t last = std::min(xkb_keymap_max_keycode(layout.get()), kHighestSpare);
  for (xkb_keycode_t keycode = xkb_keymap_min_keycode(layout.get());
       keycode <= last && keymap->m_spares.size() < kMostSpares; ++keycode) {
    // A named key, so that the symbols can name it too.
    const char* name = xkb_keymap_key_get_name(layout.get(), keycode);
    if (name != nullptr && xkb_keymap_num_layouts_for_key(layout.get(), keycode) == 0) {
      keymap->m_spares.push_back({keycode, name, 0});
    }
  }
  if (!keymap->build(error)) return nullptr;
  const xkb_mod_index_t numLock = xkb_keymap_mod_get_index(keymap->m_keymap.get(), XKB_MOD_NAME_NUM);
  if (numLock != XKB_MOD_INVALID) xkb_state_update_mask(keymap->m_state.get(), 0, 0, 1U << numLock, 0, 0, 0);
  return keymap;
}

bool WaylandKeymap::build(std::string& error) {
  std::vector<std::string> keys;
  for (const Binding& binding : m_spares) {
    if (binding.keysym == 0) continue;
    std::array<char, 64> name{};
    xkb_keysym_get_name(binding.keysym, name.data(), name.size());
    // One level, so that no modifier changes what the key types.
    keys.push_back("\tkey <" + binding.name + "> { [ " + name.data() + " ] };\n");
  }
  const std::string text = withBindings(m_base, keys);
  std::unique_ptr<xkb_keymap, Unref> keymap(xkb_keymap_new_from_string(
      m_context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap) {
    error = "xkbcommon refused the keymap with its bound keys";
    return false;
  }
  std::unique_ptr<xkb_state, Unref> state(xkb_state_new(keymap.get()));
  if (!state) {
    error = "xkbcommon could not follow the keymap's state";
    return false;
  }
  // The keys held go down again on the new keymap, so that their release
  // still takes back what they put down; locks and latches carry over.
  for (const std::uint32_t keycode : m_held) xkb_state_update_key(state.get(), keycode, XKB_KEY_DOWN);
  if (m_state) {
    const Modifiers before = modifiers();
    xkb_state_update_mask(state.get(), xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_DEPRESSED), before.latched,
                          before.locked, 0, 0, before.group);
  }
  m_keymap = std::move(keymap);
  m_state = std::move(state);
  m_text = text;
  m_text.push_back('\0');
  return true;
}

std::optional<WaylandKeymap::Key> WaylandKeymap::find(std::uint32_t keysym) const {
  if (keysym == XKB_KEY_NoSymbol) return std::nullopt;
  std::optional<Key> found;
  const xkb_keycode_t last = xkb_keymap_max_keycode(m_keymap.get());
  for (xkb_keycode_t keycode = xkb_keymap_min_keycode(m_keymap.get()); keycode <= last; ++keycode) {
    const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(m_keymap.get(), keycode, 0);
    for (xkb_level_index_t level = 0; level < levels && (!found || level < found->level); ++level) {
      const xkb_keysym_t* syms = nullptr;
      if (xkb_keymap_key_get_syms_by_level(m_keymap.get(), keycode, 0, level, &syms) == 1 && syms[0] == keysym) {
        found = Key{keycode, level};
        break;
      }
    }
  }
  return found;
}

WaylandKeymap::Modifiers WaylandKeymap::levelModifiers(const Key& key) const {
  std::array<xkb_mod_mask_t, 8> masks{};
  const std::size_t count =
      xkb_keymap_key_get_mods_for_level(m_keymap.get(), key.keycode, 0, key.level, masks.data(), masks.size());
  return Modifiers{count > 0 ? masks[0] : 0, 0, 0, 0};
}

std::optional<std::uint32_t> WaylandKeymap::bind(std::uint32_t keysym) {
  auto bound = std::find_if(m_spares.begin(), m_spares.end(), [&](const Binding& b) { return b.keysym == keysym; });
  if (bound == m_spares.end()) {
    if (m_spares.empty()) return std::nullopt;
    bound = m_spares.begin();
    const std::uint32_t before = bound->keysym;
    bound->keysym = keysym;
    std::string error;
    if (!build(error)) {
      bound->keysym = before;
      return std::nullopt;
    }
  }
  const Binding binding = *bound;
  m_spares.erase(bound);
  m_spares.push_back(binding);
  return binding.keycode;
}

bool WaylandKeymap::press(std::uint32_t keycode, bool down) {
  const auto held = std::find(m_held.begin(), m_held.end(), keycode);
  if (down == (held != m_held.end())) return false;
  if (down) {
    m_held.push_back(keycode);
  } else {
    m_held.erase(held);
  }
  xkb_state_update_key(m_state.get(), keycode, down ? XKB_KEY_DOWN : XKB_KEY_UP);
  return true;
}

WaylandKeymap::Modifiers WaylandKeymap::modifiers() const {
  xkb_state* state = m_state.get();
  return Modifiers{xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                   xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                   xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                   xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE)};
}

}  // namespace device
