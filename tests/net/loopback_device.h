// A device whose listening worker runs on a free loopback port, and a raw
// viewer connection to it with bounded waits.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/device_config.h"
#include "platform/core/thread.h"
#include "platform/ui/emulated_backend.h"
#include "platform/ui/message_queue.h"

struct WorkerReport {
  WPARAM worker = 0;
  LPARAM state = 0;
  std::u16string status;  // the status text when the report was handled
};

// A blocking TCP connection to 127.0.0.1 whose reads give up after a time-out.
class RawViewer {
 public:
  explicit RawViewer(std::uint16_t port);
  ~RawViewer();
  RawViewer(const RawViewer&) = delete;
  RawViewer& operator=(const RawViewer&) = delete;

  bool connected() const { return m_fd >= 0; }
  void send(const std::vector<std::uint8_t>& bytes);
  // Exactly n bytes; fewer when the connection ends or the time-out passes.
  std::vector<std::uint8_t> receive(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // A length-prefixed reply: the payload (empty for a length of 0).
  std::vector<std::uint8_t> receiveReply();
  // True when nothing arrives within `wait` and the connection is still open.
  bool silentFor(std::chrono::milliseconds wait);
  // True when the server closes the connection within `wait`.
  bool closedWithin(std::chrono::milliseconds wait);
  // Reads and drops whatever comes until the server closes the connection
  // (true), or until nothing has come for `quiet` (false).
  bool drainsToTheEnd(std::chrono::milliseconds quiet);
  void close();

 private:
  int m_fd = -1;
};

std::vector<std::uint8_t> FrameRequestBytes(std::int32_t bitCount, std::int32_t outputBits, bool compress, bool delta,
                                            bool newReference);

class LoopbackDevice : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Settles the device's settings before its first worker starts.
  virtual void Configure(device::DeviceConfig& /*config*/) {}
  void StartListener();
  void StopListener();
  // Dispatches this thread's messages until a report with `state` from
  // `worker` arrives (true), or 5 s pass (false).
  bool WaitForReport(WPARAM worker, LPARAM state);

  std::uint16_t m_port = 0;
  HWND m_window = nullptr;
  device::EmulatedBackend m_device;  // what the listener serves
  std::unique_ptr<device::Thread> m_server;
  std::vector<WorkerReport> m_reports;
};
