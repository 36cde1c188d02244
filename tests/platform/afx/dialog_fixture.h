// A running device with the standard controls and one full-screen dialog
// template installed under a test id.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/controls/control_classes.h"
#include "platform/gfx/screen.h"
#include "platform/ui/dialog_resources.h"
#include "platform/ui/input.h"
#include "platform/ui/window_paint.h"

// The shell's full-screen dialog frame (130 x 125 dialog units, caption ok) with `items`.
inline device::DialogTemplate FullScreenTemplate(std::u16string caption, std::vector<device::DialogItem> items) {
  device::DialogTemplate t;
  t.cx = 130;
  t.cy = 125;
  t.style = 0x90C80040;
  t.exStyle = 0x80040000;
  t.caption = std::move(caption);
  t.fontName = u"System";
  t.pointSize = 8;
  t.items = std::move(items);
  return t;
}

class DialogFixture : public ::testing::Test {
 protected:
  DialogFixture(unsigned templateId, const device::DialogTemplate& dialog) : m_resources{{{templateId, &dialog}}} {}

  void SetUp() override {
    device::initScreen({240, 320, 16});
    device::startWindowSystem();
    device::controls::registerControlClasses();
    device::installDialogResources(m_resources);
  }
  void TearDown() override { device::stopWindowSystem(); }

  // A key pressed and released, as a person would.
  static void Key(std::uint8_t vk) {
    device::input::keyEvent(vk, 0, 0, 0);
    device::input::keyEvent(vk, 0, device::input::KEYEVENTF_KEYUP, 0);
  }

 private:
  std::array<device::DialogResource, 1> m_resources;
};
