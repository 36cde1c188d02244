// The view-only gate follows the stream as the device reads it, however the
// browser's messages cut it.
#include "viewer/web/input_gate.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace lumivue::web {
namespace {

// Screen requests whose length and body hold "C" bytes, an unknown byte, then
// an input event at `kInputAt`.
const std::string kStream = std::string("A") + std::string("B\x43\0\0\0", 5) + std::string(0x43, 'C') + "?" + "A" +
                            std::string("B\x01\0\0\0", 5) + "C" + "C" + std::string(20, '\0');
const std::size_t kInputAt = kStream.size() - 21;

TEST(InputGate, RefusesTheInputEventWhereverTheStreamIsCut) {
  for (std::size_t cut = 0; cut <= kStream.size(); ++cut) {
    InputGate gate;
    const bool firstAdmitted = gate.admits(std::string_view(kStream).substr(0, cut));
    EXPECT_EQ(firstAdmitted, cut <= kInputAt) << "cut at " << cut;
    EXPECT_FALSE(gate.admits(std::string_view(kStream).substr(cut))) << "cut at " << cut;
  }
}

TEST(InputGate, AdmitsScreenRequestsByteByByte) {
  InputGate gate;
  for (std::size_t i = 0; i < kInputAt; ++i) ASSERT_TRUE(gate.admits(kStream.substr(i, 1))) << "byte " << i;
  EXPECT_FALSE(gate.admits(kStream.substr(kInputAt, 1)));
  EXPECT_FALSE(gate.admits("A")) << "nothing passes after an input event";
}

}  // namespace
}  // namespace lumivue::web
