// An Xvfb server of a test's own: it picks a free display number itself
// (-displayfd), unless told one, and is stopped when the object goes.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace test_support {

struct XvfbOptions {
  int width = 96;
  int height = 64;
  int depth = 24;
  std::vector<std::string> disabledExtensions;  // e.g. "MIT-SHM", "DAMAGE"
  std::string display = {};  // ":N" to start on that number (a display started again); empty: a free one
};

class XvfbServer {
 public:
  // True when an Xvfb program is on the PATH.
  static bool installed();
  // Null, with `error` set, when it did not start or named no display in time.
  static std::unique_ptr<XvfbServer> start(const XvfbOptions& options, std::string& error);
  // As start(), on a display number away from those a free one is taken
  // from: a test that stops the display and starts it again on the same
  // number then finds it still free, whatever other tests start meanwhile.
  static std::unique_ptr<XvfbServer> startApart(XvfbOptions options, std::string& error);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  const std::string& display() const { return m_display; }  // ":N"
  pid_t pid() const { return m_pid; }

 private:
  XvfbServer(pid_t pid, std::string display) : m_pid(pid), m_display(std::move(display)) {}

  pid_t m_pid;
  std::string m_display;
};

}  // namespace test_support
