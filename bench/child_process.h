// A server run as a process of its own for the benchmarks that compare
// servers through the wire: started with its output discarded, asked for its
// CPU time, and stopped (by force after a bounded wait) when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

class ChildProcess {
 public:
  // Null, with `error` set, when the program cannot be started.
  static std::unique_ptr<ChildProcess> start(const std::string& program, const std::vector<std::string>& arguments,
                                             std::string& error);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return m_pid; }
  // False once it has ended.
  bool running();

 private:
  explicit ChildProcess(pid_t pid) : m_pid(pid) {}

  pid_t m_pid;
  bool m_ended = false;
};

// The CPU time a process has used so far, all its threads, to the
// nanosecond: an update costs well under the 10 ms tick /proc/<pid>/stat
// counts in. Negative when it cannot be read.
double ProcessCpuSeconds(pid_t pid);

// True once a socket listens on 127.0.0.1:port (or on every address), looked
// at every few milliseconds until `bound` passes; asks the kernel's table, so
// the server sees no connection come and go.
bool WaitUntilListening(std::uint16_t port, std::chrono::milliseconds bound);

// The full name of a program on the PATH; empty when there is none.
std::string ProgramOnPath(const std::string& name);

}  // namespace bench
