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
  std::thread thread(
      [&shared, scale, started = std::move(started)]() mutable { runDisplayWindow(shared, scale, started); });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

}  // namespace

DisplayWindow::DisplayWindow() : m_shared(std::make_unique<DisplayWindowShared>()) {}

std::unique_ptr<DisplayWindow> DisplayWindow::open(std::optional<int> scale) {
  if (g_windowOpen.exchange(true)) {
    std::cerr << "device window: one is open already\n";
    return nullptr;
  }
  std::unique_ptr<DisplayWindow> window(new DisplayWindow());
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
  {
    // Under the lock, so that a thread waiting for its display hears it.
    std::lock_guard lock(m_shared->mutex);
    m_shared->stopping.store(true);
  }
  m_shared->changed.notify_all();
  m_thread.join();
  g_windowOpen.store(false);
}

void DisplayWindow::raise() { m_shared->raiseRequested.store(true); }

void DisplayWindow::setHidden(bool hidden) { m_shared->hidden.store(hidden); }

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
