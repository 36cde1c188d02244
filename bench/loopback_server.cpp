#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "net/listen_observer.h"
#include "net/server_thread.h"
#include "net/worker_state.h"
#include "platform/core/device_config.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_tree.h"
#include "res/program_resources.h"
#include "viewer/protocol/error.h"

namespace bench {
namespace {

constexpr std::chrono::seconds kStartTimeout{5};
// Well past the worker's own poll interval, so that it ends by itself.
constexpr std::chrono::milliseconds kStopTimeout{2000};

// The worker says where it listens through the observer: with port 0 that is
// the only way to learn the port, and no other process can take it between
// choosing it and binding it.
struct Listening {
  std::mutex mutex;
  std::condition_variable heard;
  std::optional<ListenReport> report;
};

}  // namespace

LoopbackServer::~LoopbackServer() {
  // Told to stop before the viewer leaves, the worker ends as soon as it has
  // finished serving it instead of at its next poll for another viewer.
  g_bServerRunning.store(0);
  m_viewer.reset();
  if (m_worker) m_worker->wait(kStopTimeout);
  m_worker.reset();  // ends it by force if it is still running
  SetListenObserver(nullptr);
  if (m_window != nullptr) device::destroyWindow(m_window);
  g_hWndMain.store(nullptr);
}

bool LoopbackServer::start(std::string& error, bool connectViewer, device::Backend* backend) {
  device::installResources(&ProgramResources());
  device::DeviceConfig config;
  config.listenAddress = htonl(INADDR_LOOPBACK);
  config.listenPort = 0;
  device::setConfig(config);

  auto listening = std::make_shared<Listening>();
  SetListenObserver([listening](const ListenReport& report) {
    {
      std::lock_guard lock(listening->mutex);
      listening->report = report;
    }
    listening->heard.notify_all();
  });
  // The worker runs only while the main window exists; its state reports are
  // queued for this one and dropped with it.
  m_window = device::createMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  g_hWndMain.store(m_window);
  g_bServerRunning.store(1);
  m_worker = device::Thread::start(ServerThread, backend != nullptr ? backend : &m_device);
  if (!m_worker) {
    error = "no thread for the listening worker";
    return false;
  }

  ListenReport report;
  {
    std::unique_lock lock(listening->mutex);
    if (!listening->heard.wait_for(lock, kStartTimeout, [&] { return listening->report.has_value(); })) {
      error = "the listening worker did not start listening";
      return false;
    }
    report = *listening->report;
  }
  if (!report.listening) {
    error = std::string("the listening worker cannot listen: ") + std::strerror(report.error);
    return false;
  }

  m_port = report.port;
  if (!connectViewer) return true;
  try {
    // The client's own time-out bounds the connect and every wait for a reply.
    m_viewer.emplace(lumivue::client::Connection::open({"127.0.0.1", report.port}));
  } catch (const lumivue::client::ClientError& failure) {
    error = failure.what();
    return false;
  }
  return true;
}

}  // namespace bench
