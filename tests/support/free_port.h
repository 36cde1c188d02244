// A loopback port that nobody listens on at the moment of asking.
#pragma once

#include <cstdint>

namespace test_support {

std::uint16_t FreeLoopbackPort();

}  // namespace test_support
