#include "viewer/app/run_input.h"

#include <iostream>
#include <stdexcept>
#include <string>

#include "viewer/app/device_connection.h"
#include "viewer/protocol/absolute_position.h"
#include "viewer/protocol/input_builders.h"

namespace lumivue::viewer {

void runTap(const TapCommand& command) {
  client::Connection connection = connectToDevice(command.target, command.timeout, std::cerr);
  // The tap travels in the device's absolute space, which the screen's size maps to pixels.
  const client::ScreenInfo screen = connection.screenInfo();
  if (command.x >= screen.width || command.y >= screen.height) {
    throw std::runtime_error("(" + std::to_string(command.x) + ", " + std::to_string(command.y) +
                             ") is off the device's " + std::to_string(screen.width) + "x" +
                             std::to_string(screen.height) + " screen");
  }
  connection.sendInput(client::pointerEvent(client::INPUT_TAP, client::absoluteAxis(command.x, screen.width),
                                            client::absoluteAxis(command.y, screen.height)));
}

void runKey(const KeyCommand& command) {
  client::Connection connection = connectToDevice(command.target, command.timeout, std::cerr);
  if (command.action != KeyCommand::Action::Release) connection.sendInput(client::keyEvent(command.virtualKey, true));
  if (command.action != KeyCommand::Action::Press) connection.sendInput(client::keyEvent(command.virtualKey, false));
}

void runType(const TypeCommand& command) {
  client::Connection connection = connectToDevice(command.target, command.timeout, std::cerr);
  for (const char32_t character : command.text) {
    for (const client::InputEvent& event : client::eventsToType(character)) connection.sendInput(event);
  }
}

}  // namespace lumivue::viewer
