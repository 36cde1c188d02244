// A built program run in the background while a test works it from outside
// (a viewer's window, a device's window), its output kept for the test's
// messages; asked to end when the object goes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/server_process.h"

namespace app_test {

class BackgroundProgram {
 public:
  // `environment` holds NAME=value entries the program sees in place of, or
  // besides, the test's.
  BackgroundProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment);
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  bool started() const { return m_pid > 0; }
  // What it has written to stdout and stderr so far.
  std::string output() const;
  // Asks it to end (SIGTERM); its exit code, or -1 when it had to be killed.
  int stop();

 private:
  test_support::TemporaryFolder m_logFolder;
  pid_t m_pid = -1;
};

}  // namespace app_test
