// A viewer that listens on 127.0.0.1 for the device's outbound connection:
// once the device has connected it asks for the geometry, lets the test look
// around while the connection stands, and hangs up.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace test_support {

class ListeningViewer {
 public:
  // Waits up to `acceptWait` for the device; `whileConnected` runs on the
  // viewer's thread after the geometry has arrived, before hanging up.
  explicit ListeningViewer(std::chrono::milliseconds acceptWait = std::chrono::seconds(5),
                           std::function<void()> whileConnected = {});
  ~ListeningViewer();  // waits for the viewer's thread
  ListeningViewer(const ListeningViewer&) = delete;
  ListeningViewer& operator=(const ListeningViewer&) = delete;

  std::uint16_t port() const { return m_port; }
  // The thread is done: the device came and went, or never came.
  void join();
  bool accepted() const { return m_accepted; }
  // The 16 bytes of the reply to "A", fewer when the device hung up first.
  const std::vector<std::uint8_t>& geometry() const { return m_geometry; }

 private:
  void Serve();

  std::chrono::milliseconds m_acceptWait;
  std::function<void()> m_whileConnected;
  int m_fd = -1;
  std::uint16_t m_port = 0;
  std::atomic<bool> m_accepted{false};
  std::vector<std::uint8_t> m_geometry;
  std::thread m_thread;
};

}  // namespace test_support
