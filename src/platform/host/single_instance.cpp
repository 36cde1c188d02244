#include "platform/host/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/device_config.h"

namespace device {
namespace {

constexpr int kLooks = 40;
constexpr std::chrono::milliseconds kBetweenLooks{250};

// One lock for the home folder: two builds of the program on one device
// would otherwise share its registry and its port.
std::string instanceLockPath() { return config().homeDirectory + "/instances/program.lock"; }

pid_t holderOf(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  long pid = 0;
  return std::sscanf(text, "%ld", &pid) == 1 && pid > 0 ? static_cast<pid_t>(pid) : 0;
}

bool recordHolder(int fd) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%ld\n", static_cast<long>(::getpid()));
  return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text, static_cast<std::size_t>(length), 0) == length;
}

}  // namespace

bool claimSingleInstance() {
  const std::string path = instanceLockPath();
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  // Kept open for the life of the process: the lock goes with it, also
  // when the process dies.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  for (int look = 0; look < kLooks; ++look) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (!recordHolder(fd))
        std::fprintf(stderr, "device: cannot write %s; a later start will not find us\n", path.c_str());
      return true;
    }
    // The holder may not have written its number yet: look again shortly.
    const pid_t holder = holderOf(fd);
    if (holder > 0 && ::kill(holder, kComeForwardSignal) == 0) {
      ::close(fd);
      return false;
    }
    std::this_thread::sleep_for(kBetweenLooks);
  }
  ::close(fd);
  return true;
}

}  // namespace device
