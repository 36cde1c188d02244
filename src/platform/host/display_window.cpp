#include "platform/host/display_window.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <iostream>
#include <utility>

#include "platform/host/display_window_loop.h"

namespace device {
namespace {

// SDL keeps one video state per process, so there is one device window.
std::atomic<bool> g_windowOpen{false};

// The window's thread starts with the process's stop signals blocked: they
// belong to the program's own handling, never to this thread's default action.
// The thread owns the promise, which it may still be inside when the opener
// has its answer and moves on.
std::thread startWithStopSignalsBlocked(DisplayWindowShared& shared, std::optional<int> scale,
                                        std::promise<std::string> started) {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  for (int stopSignal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stopSignals, stopSignal);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
  std::thread thread([&shared, scale, started = std::move(started)]() mutable {
    runDisplayWindow(shared, scale, started);
    {
      std::lock_guard lock(shared.mutex);
      shared.ended = true;
    }
    shared.changed.notify_all();
  });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

}  // namespace

DisplayWindow::DisplayWindow() : m_shared(std::make_unique<DisplayWindowShared>()) {}

std::unique_ptr<DisplayWindow> DisplayWindow::open(std::optional<int> scale, input::InputSink deviceInput) {
  if (g_windowOpen.exchange(true)) {
    std::cerr << "device window: one is open already\n";
    return nullptr;
  }
  std::unique_ptr<DisplayWindow> window(new DisplayWindow());
  window->m_shared->deviceInput = std::move(deviceInput);
  std::promise<std::string> started;
  std::future<std::string> result = started.get_future();
  window->m_thread = startWithStopSignalsBlocked(*window->m_shared, scale, std::move(started));
  const std::string failure = result.get();
  if (!failure.empty()) {
    std::cerr << "device window: " << failure << "\n";
    return nullptr;  // the thread has ended; the destructor joins it
  }
  return window;
}

DisplayWindow::~DisplayWindow() {
  m_shared->stopping.store(true);
  bool lost = false;
  {
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait(lock, [this] { return m_shared->ended || m_shared->lost; });
    lost = m_shared->lost;
  }
  if (lost) {
    // The thread never comes back, and keeps what it holds; SDL stays taken
    // (g_windowOpen too), so no other window opens in this process.
    m_thread.detach();
    static_cast<void>(m_shared.release());
    return;
  }
  m_thread.join();
  g_windowOpen.store(false);
}

void DisplayWindow::raise() { m_shared->raiseRequested.store(true); }

void DisplayWindow::setHidden(bool hidden) { m_shared->hidden.store(hidden); }

void DisplayWindow::onDisplayLost(std::function<void()> handler) {
  std::lock_guard lock(m_shared->mutex);
  m_shared->lostHandler = std::move(handler);
}

void DisplayWindow::onClose(std::function<void()> handler) {
  std::lock_guard lock(m_shared->mutex);
  m_shared->closeHandler = std::move(handler);
}

ArgbFrame DisplayWindow::snapshot() const {
  std::lock_guard lock(m_shared->mutex);
  return m_shared->shown;
}

void DisplayWindow::postEvent(const SDL_Event& event) {
  std::lock_guard lock(m_shared->mutex);
  m_shared->posted.push_back(event);
}

}  // namespace device
