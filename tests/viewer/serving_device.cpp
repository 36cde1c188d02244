#include "viewer/serving_device.h"

#include <chrono>
#include <thread>

#include "frame/frame_pipeline.h"
#include "platform/core/memory.h"
#include "platform/gfx/screen.h"
#include "viewer/protocol/byte_order.h"

namespace lumivue::client::testing {

namespace {

using Bytes = std::vector<std::uint8_t>;

FrameRequest parseFrameRequest(const Bytes& body) {
  Bytes fields = body;
  fields.resize(20);
  return {loadLe32Signed(&fields[0]), loadLe32Signed(&fields[4]), loadLe32Signed(&fields[8]),
          loadLe32Signed(&fields[12]), loadLe32Signed(&fields[16])};
}

InputEvent parseInputEvent(const Bytes& record) {
  return {loadLe32(&record[0]),
          loadLe32(&record[4]),
          loadLe16(&record[8]),
          loadLe16(&record[10]),
          {loadLe32Signed(&record[12]), loadLe32Signed(&record[16])}};
}

Bytes screenInfoReply() {
  Bytes reply = le32(12);
  for (const int value : {device::screen().width(), device::screen().height(), device::screen().bitsPerPixel()}) {
    const Bytes field = le32(static_cast<std::uint32_t>(value));
    reply.insert(reply.end(), field.begin(), field.end());
  }
  return reply;
}

}  // namespace

ServingDevice::ServingDevice(ServingOptions options)
    : options_(options), device_(std::make_unique<FakeDevice>([this](FakeDevice::Peer& peer) { serve(peer); })) {}

ServingDevice::ServingDevice(FakeDevice::ConnectOut target, ServingOptions options)
    : options_(options),
      device_(std::make_unique<FakeDevice>([this](FakeDevice::Peer& peer) { serve(peer); }, target)) {}

std::vector<std::uint8_t> ServingDevice::commands() const {
  const std::lock_guard lock(mutex_);
  return commands_;
}

std::vector<FrameRequest> ServingDevice::frameRequests() const {
  const std::lock_guard lock(mutex_);
  return frameRequests_;
}

std::vector<InputEvent> ServingDevice::inputEvents() const {
  const std::lock_guard lock(mutex_);
  return inputEvents_;
}

bool ServingDevice::waitUntil(const std::function<bool(const ServingDevice&)>& done) const {
  // A bound in time, however slowly the loop runs on a loaded machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done(*this)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void ServingDevice::serve(FakeDevice::Peer& peer) {
  std::uint64_t frames = 0;
  for (;;) {
    const auto command = peer.receive(1);
    if (!command) return;
    {
      const std::lock_guard lock(mutex_);
      commands_.push_back((*command)[0]);
    }
    if ((*command)[0] == 'A') {
      peer.send(screenInfoReply());
    } else if ((*command)[0] == 'B') {
      const auto length = peer.receive(4);
      if (!length) return;
      const auto body = peer.receive(loadLe32(length->data()));
      if (!body) return;
      {
        const std::lock_guard lock(mutex_);
        frameRequests_.push_back(parseFrameRequest(*body));
      }
      int replyLength = 0;
      std::uint8_t* reply = nullptr;
      if (!options_.noFrames)
        GetScreenFrame(device::screen(), static_cast<int>(body->size()), body->data(), &replyLength, &reply);
      Bytes payload = le32(static_cast<std::uint32_t>(replyLength));
      if (reply != nullptr) payload.insert(payload.end(), reply, reply + replyLength);
      device::memory::localFree(reply);
      peer.send(payload);
      if (options_.closeAfterFrames != 0 && ++frames >= options_.closeAfterFrames) return;
    } else if ((*command)[0] == 'C') {
      const auto record = peer.receive(20);
      if (!record) return;
      {
        const std::lock_guard lock(mutex_);
        inputEvents_.push_back(parseInputEvent(*record));
      }
      peer.send(le32(1));
    } else {
      return;
    }
  }
}

}  // namespace lumivue::client::testing
