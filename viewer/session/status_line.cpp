#include "viewer/session/status_line.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace lumivue::viewer {

namespace {

// Title bars differ; these are about what the common ones spend on their
// buttons and on a character of the title.
constexpr int kTitleButtonsWidth = 100;
constexpr int kTitleCharacterWidth = 7;

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string byteSize(double bytes) {
  if (bytes < 1024) return fixed(bytes, 0) + " B";
  if (bytes < 1024 * 1024) return fixed(bytes / 1024, 1) + " KiB";
  return fixed(bytes / (1024 * 1024), 1) + " MiB";
}

}  // namespace

std::string describeDepth(const client::FrameRequest& depth) {
  const std::string bits = std::to_string(depth.nBitCount) + (depth.nBitCount == 1 ? " bit" : " bits");
  if (depth.nBitCount == 24 && std::abs(depth.nOutputBits) != 24) {
    return bits + " reduced to " + std::to_string(std::abs(depth.nOutputBits));
  }
  const bool indexed = depth.nBitCount == 1 || depth.nBitCount == 4 || depth.nBitCount == 8;
  return indexed && depth.nOutputBits < 0 ? bits + " grey" : bits;
}

std::string statusLine(const StatusFacts& facts) {
  std::string line = facts.device + " - " + std::to_string(facts.width) + "x" + std::to_string(facts.height) + ", " +
                     describeDepth(facts.depth) + " - " + fixed(facts.rate.framesPerSecond, 1) + " fps, " +
                     byteSize(facts.rate.bytesPerFrame) + "/frame";
  if (facts.rate.compressionRatio > 0) line += ", " + fixed(facts.rate.compressionRatio, 1) + ":1";
  if (const auto trip = facts.rate.roundTripMs) line += ", round trip " + fixed(*trip, *trip < 10 ? 1 : 0) + " ms";
  return line;
}

std::string titleLine(const StatusFacts& facts, int windowWidth) {
  std::string line = statusLine(facts);
  const auto room = static_cast<std::size_t>(std::max(windowWidth - kTitleButtonsWidth, 0) / kTitleCharacterWidth);
  if (line.size() <= room) return line;
  return facts.device + " - " + fixed(facts.rate.framesPerSecond, 0) + " fps";
}

}  // namespace lumivue::viewer
