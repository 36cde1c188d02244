#include "net/listen_observer.h"

#include <mutex>
#include <utility>

namespace {
std::mutex g_observerMutex;
ListenObserver g_observer;
}  // namespace

void SetListenObserver(ListenObserver observer) {
  std::lock_guard lock(g_observerMutex);
  g_observer = std::move(observer);
}

void ReportListening(const ListenReport& report) {
  ListenObserver observer;
  {
    std::lock_guard lock(g_observerMutex);
    observer = g_observer;
  }
  if (observer) observer(report);
}
