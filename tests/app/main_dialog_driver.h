// The program's main dialog run modally on an emulated device, and a driver
// thread that works it as a person would while the workers run: taps, keys,
// and waits (bounded) for what the dialog shows.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/device_config.h"
#include "platform/gfx/screen_mode.h"
#include "platform/ui/window_types.h"
#include "support/server_process.h"

namespace app_test {

class Driver {
 public:
  explicit Driver(HWND dialog) : m_dialog(dialog) {}

  HWND dialog() const { return m_dialog; }
  void TapControl(int id) const;
  void Tap(POINT screenPoint) const;
  void Key(UINT virtualKey) const;
  // Printable ASCII on the keyboard, with shift where it is needed.
  void Type(std::string_view text) const;

  std::u16string Text(int id) const;
  bool Enabled(int id) const;
  bool DialogVisible() const;

  // Polls `condition` until it holds (true) or `timeout` passes (a test
  // failure naming `what`, and false).
  bool WaitUntil(const std::string& what, const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  HWND m_dialog;
};

class MainDialogTest : public ::testing::Test {
 protected:
  // The device on a 240x320 screen at 96 dpi.
  void SetUp() override;
  void TearDown() override;

  // Settles the device's settings before its workers start.
  virtual void Configure(device::DeviceConfig& /*config*/) {}
  // Switches the device off and on again with another screen and DPI.
  void RestartDevice(const device::ScreenMode& screen, int dpi);

  // Runs the main dialog on this thread while `script` works it from another;
  // the dialog is closed with its caption's ok when the script is done.
  // Returns DoModal's result.
  std::intptr_t Run(const std::function<void(Driver&)>& script);

  std::uint16_t m_port = 0;  // the device's listen port

 private:
  void StartDevice(const device::ScreenMode& screen, int dpi);
  void StopDevice();

  test_support::TemporaryFolder m_home;
};

}  // namespace app_test
