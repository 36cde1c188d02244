// Tests that start a process, a server socket or Xvfb carry the CTest label
// e2e, so that they are also run on a machine kept busy: a test of that kind
// that passes only on a quiet machine then fails in CI, not on a newcomer's.
#pragma once

namespace test_support {

// Fails the running test when CTest runs it under the label unit: what it is
// about to start (`what`) makes it an e2e test. Run outside CTest, no check.
void ExpectE2eLabel(const char* what);

}  // namespace test_support
