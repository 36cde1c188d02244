#include "support/headless_sway.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/e2e_label.h"
#include "support/server_process.h"
#include "support/wait_for.h"

namespace test_support {
namespace {

// Generous: a loaded machine starts a compositor slowly, and a fault here
// only costs the wait.
constexpr std::chrono::seconds kStartBound{30};
constexpr std::chrono::seconds kStopBound{10};

// No bar, no Xwayland, no borders; nothing else runs beside sway but the
// program that paints the background, if any.
std::string Config(const SwayOptions& options) {
  const std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
  std::string config =
      "xwayland disable\n"
      "default_border none\n"
      "default_floating_border none\n"
      "output HEADLESS-1 resolution " +
      size + " position 0 0\n";
  if (!options.background.empty()) config += "output HEADLESS-1 bg " + options.background + " solid_color\n";
  return config;
}

// The user sway runs as when the test runs as root.
struct Unprivileged {
  uid_t uid = 0;
  gid_t gid = 0;
};

bool FindUnprivileged(Unprivileged& user, std::string& error) {
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) {
    error = "running as root, and there is no user nobody to start sway as";
    return false;
  }
  user.uid = nobody->pw_uid;
  const group* nogroup = ::getgrnam("nogroup");
  user.gid = nogroup != nullptr ? nogroup->gr_gid : nobody->pw_gid;
  return true;
}

bool Accepts(const std::string& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// The Wayland socket sway made in `folder` ("wayland-N", beside its lock
// file); empty while there is none.
std::string WaylandSocket(const std::string& folder) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("wayland-") && !name.ends_with(".lock") && entry.is_socket(ignored)) {
      return entry.path().string();
    }
  }
  return {};
}

std::string Tail(const std::string& path) {
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr std::size_t kShown = 2000;
  return text.size() > kShown ? text.substr(text.size() - kShown) : text;
}

std::string IpcSocket(const std::string& runtimeDir) { return runtimeDir + "/ipc.sock"; }
std::string LogPath(const std::string& runtimeDir) { return runtimeDir + "/sway.log"; }

}  // namespace

bool HeadlessSway::installed() { return !ProgramOnPath("sway").empty(); }

std::unique_ptr<HeadlessSway> HeadlessSway::start(const SwayOptions& options, std::string& error) {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumivue-sway-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a runtime folder for sway";
    return nullptr;
  }
  std::unique_ptr<HeadlessSway> compositor(new HeadlessSway(pattern));
  if (!compositor->launch(options, error)) return nullptr;
  return compositor;
}

bool HeadlessSway::restart(const SwayOptions& options, std::string& error) {
  stop();
  // A sway ended before it could clean up leaves its IPC socket behind, and
  // the next one would then listen elsewhere rather than take that path.
  std::error_code ignored;
  std::filesystem::remove(IpcSocket(m_runtimeDir), ignored);
  return launch(options, error);
}

bool HeadlessSway::launch(const SwayOptions& options, std::string& error) {
  const std::string sway = ProgramOnPath("sway");
  if (sway.empty()) {
    error = "no sway on the PATH";
    return false;
  }
  const std::string& folder = m_runtimeDir;
  const std::string configPath = folder + "/config";
  std::ofstream(configPath) << Config(options);

  // The program run, and the arguments before sway's own.
  std::string program = sway;
  std::vector<std::string> arguments;
  if (::geteuid() == 0) {
    Unprivileged user;
    if (!FindUnprivileged(user, error)) return false;
    program = ProgramOnPath("setpriv");
    if (program.empty()) {
      error = "running as root, and there is no setpriv (util-linux) to start sway as nobody";
      return false;
    }
    if (::chown(folder.c_str(), user.uid, user.gid) != 0 || ::chown(configPath.c_str(), user.uid, user.gid) != 0) {
      error = "cannot give the runtime folder to nobody";
      return false;
    }
    arguments = {
        "setpriv", "--reuid=" + std::to_string(user.uid), "--regid=" + std::to_string(user.gid), "--clear-groups", "--",
        sway};
  } else {
    arguments = {sway};
  }
  arguments.insert(arguments.end(), {"-c", configPath});

  // Only what sway needs: above all neither DISPLAY nor WAYLAND_DISPLAY, or it
  // would open a window on the test's desktop instead.
  const char* path = std::getenv("PATH");
  std::vector<std::string> environment = {
      "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
      "HOME=" + folder,
      "XDG_RUNTIME_DIR=" + folder,
      "SWAYSOCK=" + IpcSocket(folder),
      "WLR_BACKENDS=headless",
      "WLR_RENDERER=pixman",
      "WLR_LIBINPUT_NO_DEVICES=1",
  };
  // Built before the fork, since the child may not allocate.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string logPath = LogPath(folder);
  const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

  ExpectE2eLabel("sway");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
    if (log >= 0) {
      ::dup2(log, STDOUT_FILENO);
      ::dup2(log, STDERR_FILENO);
    }
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  if (log >= 0) ::close(log);
  if (pid < 0) {
    error = "cannot fork for sway";
    return false;
  }
  m_pid = pid;

  std::string socket;
  bool ended = false;
  const bool up = WaitFor(
      [&] {
        ended = ::waitpid(pid, nullptr, WNOHANG) == pid;
        if (ended) return true;
        socket = WaylandSocket(folder);
        return !socket.empty() && Accepts(socket);
      },
      kStartBound);
  if (ended) m_pid = -1;  // reaped already
  if (!up || ended) {
    stop();
    error = (ended ? std::string("sway ended before it took a connection")
                   : "sway took no connection within " + std::to_string(kStartBound.count()) + " s") +
            "; it said:\n" + Tail(logPath);
    return false;
  }
  m_socketPath = socket;
  return true;
}

HeadlessSway::~HeadlessSway() {
  stop();
  std::error_code ignored;
  std::filesystem::remove_all(m_runtimeDir, ignored);
}

std::string HeadlessSway::log() const { return Tail(LogPath(m_runtimeDir)); }

std::string HeadlessSway::socketName() const { return std::filesystem::path(m_socketPath).filename().string(); }

bool HeadlessSway::command(const std::string& swayCommand, std::string& error) const {
  const std::string swaymsg = ProgramOnPath("swaymsg");
  if (swaymsg.empty()) {
    error = "no swaymsg on the PATH";
    return false;
  }
  const ProgramResult result = RunProgram(swaymsg, {"-s", IpcSocket(m_runtimeDir), swayCommand});
  if (result.exitCode == 0) return true;
  error = "swaymsg '" + swayCommand + "' failed: " + result.output;
  return false;
}

bool HeadlessSway::stop() {
  if (m_pid <= 0) return true;
  // sway drops a SIGTERM that comes before its event loop runs, which may be
  // after its socket takes connections: asked again until it ends.
  const bool ended = WaitFor(
      [this] {
        ::kill(m_pid, SIGTERM);
        return ::waitpid(m_pid, nullptr, WNOHANG) == m_pid;
      },
      kStopBound);
  if (!ended) {
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
  }
  m_pid = -1;
  return ended;
}

}  // namespace test_support
