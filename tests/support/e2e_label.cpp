#include "support/e2e_label.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace test_support {

void ExpectE2eLabel(const char* what) {
  // Set per test by the CTest registration of each test folder.
  const char* label = std::getenv("LUMIVUE_TEST_LABEL");
  if (label != nullptr && std::string_view(label) == "unit") {
    ADD_FAILURE() << "this test starts " << what
                  << ": add its suite to the E2E filter of its folder in tests/CMakeLists.txt";
  }
}

}  // namespace test_support
