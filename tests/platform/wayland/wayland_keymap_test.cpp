// The virtual keyboard's keymap, read back as a compositor's client reads the
// text it is handed: each key the viewer names, and each character typed,
// gives its keysym there.
#include "platform/wayland/wayland_keymap.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "platform/ui/keysyms.h"

namespace {

using device::WaylandKeymap;
using Modifiers = WaylandKeymap::Modifiers;

constexpr std::uint32_t kShiftMask = 1U << 0;
constexpr std::uint32_t kControlMask = 1U << 2;
constexpr std::uint32_t kNumLockMask = 1U << 4;  // Mod2, where the US layout puts Num Lock
constexpr std::uint32_t kShiftLKeycode = 50, kControlLKeycode = 37, kNumLockKeycode = 77;

// The keysym a client of the compositor reads for `keycode` under `modifiers`,
// from the keymap text alone.
class Client {
 public:
  explicit Client(const std::string& text)
      : m_context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES)),
        m_keymap(xkb_keymap_new_from_string(m_context, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                            XKB_KEYMAP_COMPILE_NO_FLAGS)) {}
  ~Client() {
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool ready() const { return m_keymap != nullptr; }
  std::uint32_t keysym(std::uint32_t keycode, const Modifiers& modifiers) const {
    xkb_state* state = xkb_state_new(m_keymap);
    xkb_state_update_mask(state, modifiers.depressed, modifiers.latched, modifiers.locked, 0, 0, modifiers.group);
    const std::uint32_t keysym = xkb_state_key_get_one_sym(state, keycode);
    xkb_state_unref(state);
    return keysym;
  }

 private:
  xkb_context* m_context;
  xkb_keymap* m_keymap;
};

class WaylandKeymapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    m_keymap = WaylandKeymap::create(error);
    ASSERT_TRUE(m_keymap) << error;
  }

  std::unique_ptr<WaylandKeymap> m_keymap;
};

TEST_F(WaylandKeymapTest, EachVirtualKeyIsTheUSKeyGivingItsKeysym) {
  struct Case {
    std::uint8_t virtualKey;
    std::uint32_t keycode;
    std::uint32_t level;
  };
  const Case cases[] = {
      {'A', 38, 0},   {'Z', 52, 0},   {'1', 10, 0},  {'0', 19, 0},  {0xBA, 47, 0},                 // ;
      {0xDE, 48, 0},                                                                               // '
      {0x0D, 36, 0},  {0x20, 65, 0},  {0x08, 22, 0}, {0x1B, 9, 0},  {0x10, 50, 0}, {0xA1, 62, 0},  // right shift
      {0x25, 113, 0}, {0x2E, 119, 0}, {0x70, 67, 0}, {0x7B, 96, 0},                                // F1, F12
      {0x60, 90, 1},  {0x69, 81, 1},  // keypad 0 and 9: with Num Lock
      {0x6E, 129, 0},                 // keypad decimal: its own key
      {0x6B, 86, 0},  {0x6A, 63, 0},
  };
  const Client client(m_keymap->text());
  ASSERT_TRUE(client.ready());
  for (const Case& c : cases) {
    const std::uint32_t keysym = device::keysymForVirtualKey(c.virtualKey);
    const auto key = m_keymap->find(keysym);
    ASSERT_TRUE(key) << std::hex << int{c.virtualKey};
    EXPECT_EQ(key->keycode, c.keycode) << std::hex << int{c.virtualKey};
    EXPECT_EQ(key->level, c.level) << std::hex << int{c.virtualKey};
    // Pressed as it is, under the keyboard's own modifiers.
    EXPECT_EQ(client.keysym(key->keycode, m_keymap->modifiers()), keysym) << std::hex << int{c.virtualKey};
  }
}

TEST_F(WaylandKeymapTest, ACharacterIsItsKeyUnderTheModifiersOfItsLevel) {
  struct Case {
    char16_t character;
    std::uint32_t keycode;
    std::uint32_t level;
    std::uint32_t depressed;
  };
  const Case cases[] = {
      {u'a', 38, 0, 0},          {u'A', 38, 1, kShiftMask}, {u'!', 10, 1, kShiftMask}, {u'~', 49, 1, kShiftMask},
      {u'?', 61, 1, kShiftMask}, {u'/', 61, 0, 0},          {u'5', 14, 0, 0},          {u'\r', 36, 0, 0},
  };
  const Client client(m_keymap->text());
  ASSERT_TRUE(client.ready());
  for (const Case& c : cases) {
    const std::uint32_t keysym = device::keysymForCharacter(c.character);
    const auto key = m_keymap->find(keysym);
    ASSERT_TRUE(key) << static_cast<int>(c.character);
    EXPECT_EQ(key->keycode, c.keycode) << static_cast<int>(c.character);
    EXPECT_EQ(key->level, c.level) << static_cast<int>(c.character);
    const Modifiers modifiers = m_keymap->levelModifiers(*key);
    EXPECT_EQ(modifiers, (Modifiers{c.depressed, 0, 0, 0})) << static_cast<int>(c.character);
    EXPECT_EQ(client.keysym(key->keycode, modifiers), keysym) << static_cast<int>(c.character);
  }
}

TEST_F(WaylandKeymapTest, ModifierKeysPutTheirModifiersDownAndNumLockToggles) {
  EXPECT_EQ(m_keymap->modifiers(), (Modifiers{0, 0, kNumLockMask, 0}));
  EXPECT_TRUE(m_keymap->press(kShiftLKeycode, true));
  EXPECT_TRUE(m_keymap->press(kControlLKeycode, true));
  EXPECT_FALSE(m_keymap->press(kShiftLKeycode, true));  // held already
  EXPECT_EQ(m_keymap->modifiers(), (Modifiers{kShiftMask | kControlMask, 0, kNumLockMask, 0}));
  const Client client(m_keymap->text());
  EXPECT_EQ(client.keysym(38, m_keymap->modifiers()), std::uint32_t{'A'});
  EXPECT_TRUE(m_keymap->press(kShiftLKeycode, false));
  EXPECT_FALSE(m_keymap->press(kShiftLKeycode, false));
  EXPECT_EQ(m_keymap->modifiers(), (Modifiers{kControlMask, 0, kNumLockMask, 0}));
  EXPECT_TRUE(m_keymap->press(kNumLockKeycode, true));
  EXPECT_TRUE(m_keymap->press(kNumLockKeycode, false));
  EXPECT_EQ(m_keymap->modifiers(), (Modifiers{kControlMask, 0, 0, 0}));
}

TEST_F(WaylandKeymapTest, AMissingKeysymIsBoundToASpareKeyAndABoundOneIsReused) {
  const std::uint32_t eacute = device::keysymForCharacter(u'\u00E9');
  const std::uint32_t smiley = device::keysymForCharacter(u'\u263A');
  ASSERT_FALSE(m_keymap->find(eacute));
  ASSERT_FALSE(m_keymap->find(smiley));
  const std::string layout = m_keymap->text();

  const auto first = m_keymap->bind(eacute);
  ASSERT_TRUE(first);
  EXPECT_NE(m_keymap->text(), layout);
  const auto second = m_keymap->bind(smiley);
  ASSERT_TRUE(second);
  EXPECT_NE(*first, *second);
  const std::string bound = m_keymap->text();
  EXPECT_EQ(m_keymap->bind(eacute), first);
  EXPECT_EQ(m_keymap->text(), bound);  // nothing to hand over again

  const Client client(m_keymap->text());
  ASSERT_TRUE(client.ready());
  for (const auto& [keysym, keycode] : {std::pair{eacute, *first}, std::pair{smiley, *second}}) {
    EXPECT_EQ(m_keymap->find(keysym)->keycode, keycode);
    // On a key of its own, which no modifier changes.
    EXPECT_EQ(client.keysym(keycode, {}), keysym);
    EXPECT_EQ(client.keysym(keycode, {kShiftMask, 0, kNumLockMask, 0}), keysym);
    EXPECT_EQ(Client(layout).keysym(keycode, {}), std::uint32_t{XKB_KEY_NoSymbol});
  }
}

TEST_F(WaylandKeymapTest, BindingPastTheSparesTakesTheLeastRecentlyBoundKey) {
  std::set<std::uint32_t> keycodes;
  std::uint32_t firstKeycode = 0;
  std::uint32_t keysym = 0x01000400;  // Cyrillic, none on a US keyboard
  for (;; ++keysym) {
    const auto keycode = m_keymap->bind(keysym);
    ASSERT_TRUE(keycode);
    if (keycodes.empty()) firstKeycode = *keycode;
    if (!keycodes.insert(*keycode).second) {
      EXPECT_EQ(*keycode, firstKeycode);
      break;
    }
    ASSERT_LT(keycodes.size(), 300U);
  }
  // The first keysym gave its key up to the latest; the second kept its own.
  EXPECT_FALSE(m_keymap->find(0x01000400));
  EXPECT_EQ(m_keymap->find(keysym)->keycode, firstKeycode);
  ASSERT_TRUE(m_keymap->find(0x01000401));
  EXPECT_NE(m_keymap->find(0x01000401)->keycode, firstKeycode);
}

TEST_F(WaylandKeymapTest, AKeyHeldWhileTheKeymapChangesStillComesUp) {
  ASSERT_TRUE(m_keymap->press(kShiftLKeycode, true));
  ASSERT_TRUE(m_keymap->bind(device::keysymForCharacter(u'\u00E9')));
  EXPECT_EQ(m_keymap->modifiers(), (Modifiers{kShiftMask, 0, kNumLockMask, 0}));
  EXPECT_TRUE(m_keymap->press(kShiftLKeycode, false));
  EXPECT_EQ(m_keymap->modifiers(), (Modifiers{0, 0, kNumLockMask, 0}));
}

}  // namespace
