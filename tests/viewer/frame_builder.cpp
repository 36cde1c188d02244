#include "viewer/frame_builder.h"

#include "viewer/protocol/byte_order.h"

namespace lumivue::client::testing {

std::vector<std::uint8_t> buildFrame(int width, int height, int bitCount, const std::vector<Bgra>& table,
                                     const std::vector<std::vector<std::uint8_t>>& rowsTopDown) {
  const auto stride = static_cast<std::size_t>(((width * bitCount + 31) / 32) * 4);
  std::vector<std::uint8_t> frame;
  appendLe32(frame, 40);
  appendLe32(frame, static_cast<std::uint32_t>(width));
  appendLe32(frame, static_cast<std::uint32_t>(height));
  appendLe16(frame, 1);
  appendLe16(frame, static_cast<std::uint16_t>(bitCount));
  appendLe32(frame, 0);
  appendLe32(frame, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(height)));
  for (int i = 0; i < 4; ++i) appendLe32(frame, 0);
  if (table.empty()) appendLe32(frame, 0);
  for (const Bgra& entry : table) frame.insert(frame.end(), entry.begin(), entry.end());
  for (auto row = rowsTopDown.rbegin(); row != rowsTopDown.rend(); ++row) {
    frame.insert(frame.end(), row->begin(), row->end());
    frame.insert(frame.end(), stride - row->size(), kPadding);
  }
  return frame;
}

std::vector<Bgra> greyRamp(int entries) {
  std::vector<Bgra> table;
  for (int i = 0; i < entries; ++i) {
    const auto level = static_cast<std::uint8_t>(i * 255 / (entries - 1));
    table.push_back({level, level, level, 0});
  }
  return table;
}

}  // namespace lumivue::client::testing
