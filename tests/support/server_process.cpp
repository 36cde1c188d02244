#include "support/server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "support/e2e_label.h"
#include "support/free_port.h"

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// The test's environment with `changes` (NAME=value) put in, built before a
// fork since the child may not allocate.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('=') + 1);
    const bool changed = std::any_of(changes.begin(), changes.end(),
                                     [&](const std::string& change) { return change.starts_with(name); });
    if (!changed) entries.emplace_back(text);
  }
  entries.insert(entries.end(), changes.begin(), changes.end());
  return entries;
}

// Starts the program with stdout on `outputFd` and stderr on `errorFd`, and
// `environment` changed as asked; -1 when fork fails.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments, int outputFd, int errorFd,
            const std::vector<std::string>& environment = {}) {
  std::vector<char*> argv = ArgumentVector(program, arguments);
  std::vector<std::string> entries = EnvironmentWith(environment);
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  ExpectE2eLabel("a process");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(errorFd, STDERR_FILENO);
    const int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  return pid;
}

// Waits for the child until the deadline; its exit code, or nullopt-like -2
// when it still runs.
int WaitUntil(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    if (Clock::now() >= deadline) return -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// True once `condition` holds, looked at every few milliseconds until
// `timeout` has passed.
template <typename Condition>
bool PollUntil(Condition condition, std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool TableListens(const char* table, std::uint16_t port) {
  std::ifstream in(table);
  std::string line;
  std::getline(in, line);  // column titles
  char wanted[8];
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    const bool loopbackOrAny = local.rfind("0100007F", 0) == 0 || local.rfind("00000000", 0) == 0;
    if (state == "0A" && loopbackOrAny && local.size() > 8 && local.substr(8) == wanted) return true;
  }
  return false;
}

}  // namespace

std::string ServerProgram() { return LUMIVUE_SERVER_PROGRAM; }
std::string ViewerProgram() { return LUMIVUE_VIEWER_PROGRAM; }

std::string ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (folder.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumivue-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

bool PortIsListening(std::uint16_t port) { return TableListens("/proc/net/tcp", port); }

int StopChild(pid_t pid, std::chrono::milliseconds timeout) {
  ::kill(pid, SIGTERM);
  const int code = WaitUntil(pid, Clock::now() + timeout);
  if (code != -2) return code;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

ServerProcess::ServerProcess(std::vector<std::string> extraArguments, std::string home, std::uint16_t port,
                             const std::vector<std::string>& environment)
    : m_home(home.empty() ? m_ownHome.path() : std::move(home)) {
  m_port = port != 0 ? port : FreeLoopbackPort();
  std::vector<std::string> arguments = {"--port", std::to_string(m_port), "--home", m_home, "--loopback-only"};
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  const int output =
      ::open((m_logFolder.path() + "/output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  m_pid = Spawn(ServerProgram(), arguments, output, output, environment);
  ::close(output);
  m_listening = m_pid > 0 && waitUntilListening(std::chrono::seconds(20));
}

ServerProcess::~ServerProcess() { stop(); }

std::string ServerProcess::output() const {
  std::ifstream in(m_logFolder.path() + "/output.txt");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ServerProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout) const {
  return PollUntil([&] { return output().find(text) != std::string::npos; }, timeout);
}

bool ServerProcess::waitUntilListening(std::chrono::milliseconds timeout) const {
  return PollUntil([this] { return PortIsListening(m_port); }, timeout);
}

int ServerProcess::stop(std::chrono::milliseconds timeout) {
  if (m_pid <= 0) return -1;
  const int code = StopChild(m_pid, timeout);
  m_pid = -1;
  return code;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeout) {
  ProgramResult result;
  int outPipe[2];
  int errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0) return result;
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return result;
  }
  const pid_t pid = Spawn(program, arguments, outPipe[1], errPipe[1]);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (pid < 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    return result;
  }
  // Both streams are read as they come, so that `output` keeps their order.
  pollfd entries[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* streams[2] = {&result.standardOutput, &result.standardError};
  const Clock::time_point deadline = Clock::now() + timeout;
  while (entries[0].fd >= 0 || entries[1].fd >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    if (::poll(entries, 2, static_cast<int>(left)) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      if (entries[i].fd < 0 || entries[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t n = ::read(entries[i].fd, chunk, sizeof chunk);
      if (n <= 0) {
        ::close(entries[i].fd);
        entries[i].fd = -1;  // poll passes over negative descriptors
        continue;
      }
      streams[i]->append(chunk, static_cast<std::size_t>(n));
      result.output.append(chunk, static_cast<std::size_t>(n));
    }
  }
  for (const pollfd& entry : entries) {
    if (entry.fd >= 0) ::close(entry.fd);
  }
  const int code = WaitUntil(pid, Clock::now() > deadline ? Clock::now() : deadline);
  if (code == -2) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return result;
  }
  result.exitCode = code;
  return result;
}

}  // namespace test_support
