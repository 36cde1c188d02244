#include "support/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/e2e_label.h"
#include "support/server_process.h"

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

// Generous: a loaded machine starts a server slowly, and a fault here only
// costs the wait.
constexpr std::chrono::seconds kStartBound{30};
constexpr std::chrono::seconds kStopBound{10};

std::vector<std::string> Arguments(const XvfbOptions& options, int displayFd) {
  // A black root, so that a test knows every pixel it did not draw.
  std::vector<std::string> arguments = {"Xvfb"};
  if (!options.display.empty()) arguments.push_back(options.display);
  arguments.insert(
      arguments.end(),
      {"-displayfd", std::to_string(displayFd), "-nolisten", "tcp", "-noreset", "-br", "-screen", "0",
       std::to_string(options.width) + "x" + std::to_string(options.height) + "x" + std::to_string(options.depth)});
  for (const std::string& extension : options.disabledExtensions) {
    arguments.push_back("-extension");
    arguments.push_back(extension);
  }
  return arguments;
}

// The display number Xvfb writes, a line, once it accepts connections; empty
// when it ends or the bound passes first.
std::string ReadDisplayNumber(int fd) {
  const Clock::time_point deadline = Clock::now() + kStartBound;
  std::string text;
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return {};
    pollfd waiting{fd, POLLIN, 0};
    if (::poll(&waiting, 1, static_cast<int>(left)) <= 0) continue;
    char chunk[32];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got <= 0) return {};
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return text.substr(0, text.find('\n'));
}

// ":N".
std::string DisplayName(int number) {
  std::string name = std::to_string(number);
  name.insert(name.begin(), ':');
  return name;
}

}  // namespace

bool XvfbServer::installed() { return !ProgramOnPath("Xvfb").empty(); }

std::unique_ptr<XvfbServer> XvfbServer::start(const XvfbOptions& options, std::string& error) {
  const std::string program = ProgramOnPath("Xvfb");
  if (program.empty()) {
    error = "no Xvfb on the PATH";
    return nullptr;
  }
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    error = "no pipe for -displayfd";
    return nullptr;
  }
  const std::vector<std::string> arguments = Arguments(options, pipeFds[1]);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ExpectE2eLabel("Xvfb");
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The writing end stays open across exec; everything the server says goes nowhere.
    ::fcntl(pipeFds[1], F_SETFD, 0);
    const int devNull = ::open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      ::dup2(devNull, STDIN_FILENO);
      ::dup2(devNull, STDOUT_FILENO);
      ::dup2(devNull, STDERR_FILENO);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    error = "cannot fork for Xvfb";
    return nullptr;
  }
  const std::string number = ReadDisplayNumber(pipeFds[0]);
  ::close(pipeFds[0]);
  if (number.empty()) {
    StopChild(pid, kStopBound);
    error = "Xvfb named no display within " + std::to_string(kStartBound.count()) + " s";
    return nullptr;
  }
  return std::unique_ptr<XvfbServer>(new XvfbServer(pid, ":" + number));
}

std::unique_ptr<XvfbServer> XvfbServer::startApart(XvfbOptions options, std::string& error) {
  // Xvfb takes a free number counting up from 0; these start well above the
  // few that tests running at once take, spread by process so that two
  // tests apart seldom try the same one. A number in use ends Xvfb at once.
  constexpr int kFirst = 400;
  constexpr int kSpread = 400;
  constexpr int kTries = 20;
  const int base = kFirst + static_cast<int>(::getpid() % kSpread);
  for (int i = 0; i < kTries; ++i) {
    options.display = DisplayName(base + i);
    if (auto server = start(options, error)) return server;
  }
  return nullptr;
}

XvfbServer::~XvfbServer() { StopChild(m_pid, kStopBound); }

}  // namespace test_support
