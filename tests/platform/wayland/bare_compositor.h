// A Wayland compositor of a test's own that offers a seat, or nothing at
// all, and none of the virtual devices a wlroots compositor has: a desktop
// that can be watched but not worked. It answers on a thread of its own until
// the object goes.
#pragma once

#include <memory>
#include <string>
#include <thread>

struct wl_display;

namespace wayland_test {

class BareCompositor {
 public:
  // Null when it could not listen.
  static std::unique_ptr<BareCompositor> start(bool withSeat);
  ~BareCompositor();
  BareCompositor(const BareCompositor&) = delete;
  BareCompositor& operator=(const BareCompositor&) = delete;

  const std::string& socketPath() const { return m_socketPath; }

 private:
  BareCompositor() = default;

  wl_display* m_display = nullptr;
  std::string m_folder;
  std::string m_socketPath;
  std::thread m_thread;
};

}  // namespace wayland_test
