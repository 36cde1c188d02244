// lumivue-server started as a process of its own, on a free loopback port and
// with a home folder of its own, for tests that reach it only through the wire.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// Paths of the built programs, fixed at configure time.
std::string ServerProgram();
std::string ViewerProgram();
// The full path of the program `name` on the PATH; empty when there is none.
std::string ProgramOnPath(const std::string& name);

// A fresh empty folder under the system's temporary folder, removed with its
// contents when the object goes.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

class ServerProcess {
 public:
  // Starts the server with --port, --home and --loopback-only, then the extra
  // arguments, and waits (bounded) until it listens. `home` empty: a
  // temporary folder of its own; `port` 0: a free one. `environment` holds
  // NAME=value entries the server sees in place of, or besides, the test's.
  explicit ServerProcess(std::vector<std::string> extraArguments = {}, std::string home = {}, std::uint16_t port = 0,
                         const std::vector<std::string>& environment = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool listening() const { return m_listening; }
  std::uint16_t port() const { return m_port; }
  const std::string& home() const { return m_home; }
  pid_t pid() const { return m_pid; }

  // What the server has written to stdout and stderr so far.
  std::string output() const;

  // True once the output holds `text`, polled until `timeout`.
  bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  // True once the port is in the listening state, polled until `timeout`.
  bool waitUntilListening(std::chrono::milliseconds timeout) const;
  // Asks the server to end (SIGTERM) and returns its exit status, or -1 when
  // it had to be killed after `timeout`.
  int stop(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  TemporaryFolder m_ownHome;
  TemporaryFolder m_logFolder;
  std::string m_home;
  std::uint16_t m_port = 0;
  pid_t m_pid = -1;
  bool m_listening = false;
};

// True when a socket listens on 127.0.0.1:port or on all addresses, as the
// kernel reports it; asking this way does not connect, so the server sees no
// viewer come and go.
bool PortIsListening(std::uint16_t port);

// Asks a child to end (SIGTERM) and reaps it; kills it when it is still there
// after `timeout`. Its exit code, or -1 when it was killed or did not exit.
int StopChild(pid_t pid, std::chrono::milliseconds timeout);

// Runs a program to its end with a bounded wait; kills it when the time is up.
struct ProgramResult {
  int exitCode = -1;   // -1: killed or not started
  std::string output;  // stdout and stderr together, as they came
  std::string standardOutput;
  std::string standardError;
};
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace test_support
