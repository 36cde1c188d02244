// A device on 127.0.0.1 that answers the whole protocol: the screen's size
// from the emulated screen, frames from it through the device's own frame
// pipeline (so frames are real at every depth, with differences, compression
// and the stored frame that outlives connections), and input events recorded
// rather than carried out. It listens for one viewer, or connects out to a
// listening one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "viewer/fake_device.h"
#include "viewer/protocol/frame_request.h"
#include "viewer/protocol/input_event.h"

namespace lumivue::client::testing {

struct ServingOptions {
  // Close the connection after this many frame replies; 0 never.
  std::uint64_t closeAfterFrames = 0;
  // Answer every frame request with the length 0, as a device that cannot capture.
  bool noFrames = false;
};

class ServingDevice {
 public:
  explicit ServingDevice(ServingOptions options = {});
  ServingDevice(FakeDevice::ConnectOut target, ServingOptions options = {});

  std::uint16_t port() const { return device_->port(); }

  // Everything received so far, in order.
  std::vector<std::uint8_t> commands() const;
  std::vector<FrameRequest> frameRequests() const;
  std::vector<InputEvent> inputEvents() const;

  // Waits (ten seconds at most) until `done` holds for what has arrived.
  bool waitUntil(const std::function<bool(const ServingDevice&)>& done) const;

  // Waits for the conversation to end (the viewer closes, or the device does).
  void join() { device_->join(); }

 private:
  void serve(FakeDevice::Peer& peer);

  ServingOptions options_;
  mutable std::mutex mutex_;
  std::vector<std::uint8_t> commands_;
  std::vector<FrameRequest> frameRequests_;
  std::vector<InputEvent> inputEvents_;
  // Last, so that its thread ends before the records go.
  std::unique_ptr<FakeDevice> device_;
};

}  // namespace lumivue::client::testing
