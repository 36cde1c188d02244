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

// The lock file holds the holder's process number and, once it listens, its
// port: "PID" or "PID PORT".
struct Holder {
  pid_t pid = 0;
  std::optional<std::uint16_t> port;
};

// The lock this process holds, kept open for its life.
int g_heldLock = -1;

Holder holderOf(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return {};
  long pid = 0;
  long port = 0;
  const int fields = std::sscanf(text, "%ld %ld", &pid, &port);
  Holder holder;
  if (fields >= 1 && pid > 0) holder.pid = static_cast<pid_t>(pid);
  if (fields == 2 && port > 0 && port <= 65535) holder.port = static_cast<std::uint16_t>(port);
  return holder;
}

bool recordHolder(int fd, std::uint16_t port) {
  char text[32];
  const long pid = ::getpid();
  const int length = port != 0 ? std::snprintf(text, sizeof text, "%ld %u\n", pid, unsigned{port})
                               : std::snprintf(text, sizeof text, "%ld\n", pid);
  return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text, static_cast<std::size_t>(length), 0) == length;
}

}  // namespace

InstanceClaim claimSingleInstance() {
  const std::string path = instanceLockPath();
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  // Kept open for the life of the process: the lock goes with it, also
  // when the process dies.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return {};
  for (int look = 0; look < kLooks; ++look) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      g_heldLock = fd;
      if (!recordHolder(fd, 0))
        std::fprintf(stderr, "device: cannot write %s; a later start will not find us\n", path.c_str());
      return {};
    }
    // The holder may not have written its number yet: look again shortly.
    const Holder holder = holderOf(fd);
    if (holder.pid > 0 && ::kill(holder.pid, kComeForwardSignal) == 0) {
      ::close(fd);
      return {false, holder.port};
    }
    std::this_thread::sleep_for(kBetweenLooks);
  }
  ::close(fd);
  return {};
}

void recordListeningPort(std::uint16_t port) {
  if (g_heldLock >= 0) static_cast<void>(recordHolder(g_heldLock, port));
}

}  // namespace device
