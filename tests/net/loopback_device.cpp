#include "loopback_device.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "frame/frame_pipeline.h"
#include "net/server_thread.h"
#include "net/worker_state.h"
#include "platform/core/device_config.h"
#include "platform/core/memory.h"
#include "platform/gfx/screen.h"
#include "platform/ui/test_card.h"
#include "platform/ui/window_tree.h"
#include "res/program_resources.h"
#include "support/free_port.h"

RawViewer::RawViewer(std::uint16_t port) {
  m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) close();
  const int yes = 1;
  if (m_fd >= 0) ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

RawViewer::~RawViewer() { close(); }

void RawViewer::close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

void RawViewer::send(const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t sent = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (sent <= 0) return;
    done += static_cast<std::size_t>(sent);
  }
}

std::vector<std::uint8_t> RawViewer::receive(std::size_t n, std::chrono::milliseconds timeout) {
  std::vector<std::uint8_t> bytes(n);
  std::size_t done = 0;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (done < n) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd entry{m_fd, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t got = ::recv(m_fd, bytes.data() + done, n - done, 0);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

std::vector<std::uint8_t> RawViewer::receiveReply() {
  const std::vector<std::uint8_t> prefix = receive(4);
  if (prefix.size() != 4) return {};
  std::uint32_t length = 0;
  std::memcpy(&length, prefix.data(), 4);
  return receive(length);
}

bool RawViewer::silentFor(std::chrono::milliseconds wait) {
  pollfd entry{m_fd, POLLIN, 0};
  return ::poll(&entry, 1, static_cast<int>(wait.count())) == 0;
}

bool RawViewer::closedWithin(std::chrono::milliseconds wait) {
  pollfd entry{m_fd, POLLIN, 0};
  if (::poll(&entry, 1, static_cast<int>(wait.count())) <= 0) return false;
  std::uint8_t byte = 0;
  return ::recv(m_fd, &byte, 1, 0) == 0;
}

bool RawViewer::drainsToTheEnd(std::chrono::milliseconds quiet) {
  std::vector<std::uint8_t> scratch(1 << 16);
  for (;;) {
    pollfd entry{m_fd, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(quiet.count())) <= 0) return false;
    const ssize_t got = ::recv(m_fd, scratch.data(), scratch.size(), 0);
    if (got == 0) return true;
    if (got < 0) return errno == ECONNRESET;
  }
}

std::vector<std::uint8_t> FrameRequestBytes(std::int32_t bitCount, std::int32_t outputBits, bool compress, bool delta,
                                            bool newReference) {
  std::vector<std::uint8_t> bytes = {'B', 20, 0, 0, 0};
  for (std::int32_t field :
       {bitCount, outputBits, std::int32_t{compress}, std::int32_t{delta}, std::int32_t{newReference}}) {
    std::uint8_t le[4];
    std::memcpy(le, &field, 4);
    bytes.insert(bytes.end(), le, le + 4);
  }
  return bytes;
}

void LoopbackDevice::SetUp() {
  device::initScreen({240, 320, 16});
  device::paintTestCard();
  device::installResources(&ProgramResources());
  // Every test starts with nothing stored, as a freshly started device.
  device::memory::heapFree(g_pPrevFrame);
  g_pPrevFrame = nullptr;
  g_cbPrevFrame = 0;

  m_port = test_support::FreeLoopbackPort();
  device::DeviceConfig config;
  config.listenPort = m_port;
  Configure(config);
  device::setConfig(config);
  m_window = device::createMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_WORKER_STATE) m_reports.push_back({wParam, lParam, g_szStatus.Get()});
    return 0;
  });
  g_hWndMain.store(m_window);
  StartListener();
}

void LoopbackDevice::TearDown() {
  StopListener();
  device::destroyWindow(m_window);
  g_hWndMain.store(nullptr);
}

void LoopbackDevice::StartListener() {
  g_bServerRunning.store(1);
  m_server = device::Thread::start(ServerThread, &m_device);
  ASSERT_NE(m_server, nullptr);
  ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_WAITING));
}

void LoopbackDevice::StopListener() {
  g_bServerRunning.store(0);
  if (m_server) {
    m_server->wait(std::chrono::milliseconds(2000));
    m_server->terminate();
    m_server.reset();
  }
}

bool LoopbackDevice::WaitForReport(WPARAM worker, LPARAM state) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::size_t seen = m_reports.size();
  while (std::chrono::steady_clock::now() < deadline) {
    device::Message message;
    if (device::getMessageFor(message, std::chrono::milliseconds(50)) == device::WaitResult::Message)
      device::dispatchMessage(message);
    for (; seen < m_reports.size(); ++seen) {
      if (m_reports[seen].worker == worker && m_reports[seen].state == state) return true;
    }
  }
  return false;
}
