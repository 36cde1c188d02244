#include "viewer/app/depth_options.h"

#include "viewer/app/usage_error.h"

namespace lumivue::viewer {

namespace {

bool isIndexed(int bits) { return bits == 1 || bits == 4 || bits == 8; }

}  // namespace

bool DepthOptions::take(std::string_view option, ArgumentList& arguments) {
  if (option == "--bits") {
    const auto bits = static_cast<int>(parseNumber(option, arguments.valueOf(option), 1, 32));
    if (!isIndexed(bits) && bits != 16 && bits != 24 && bits != 32) {
      throw UsageError("--bits must be 1, 4, 8, 16, 24 or 32");
    }
    bits_ = bits;
  } else if (option == "--reduce") {
    const auto reduce = static_cast<int>(parseNumber(option, arguments.valueOf(option), 1, 8));
    if (reduce != 1 && reduce != 2 && reduce != 4 && reduce != 8) throw UsageError("--reduce must be 1, 2, 4 or 8");
    reduce_ = reduce;
  } else if (option == "--grey") {
    grey_ = true;
  } else {
    return false;
  }
  return true;
}

client::FrameRequest DepthOptions::request() const {
  client::FrameRequest request;
  if (reduce_) {
    if (bits_ && *bits_ != 24) throw UsageError("--reduce works on a 24-bit capture: leave out --bits or give 24");
    if (grey_) throw UsageError("--grey and --reduce do not go together: the reductions use the device's palette");
    request.nBitCount = 24;
    request.nOutputBits = *reduce_;
    return request;
  }
  request.nBitCount = bits_.value_or(16);
  if (grey_ && !isIndexed(request.nBitCount)) throw UsageError("--grey applies to --bits 1, 4 or 8 only");
  // With 24 bits the output depth must be given; 24 keeps the capture as it is.
  request.nOutputBits = request.nBitCount == 24 ? 24 : grey_ ? -1 : 0;
  return request;
}

}  // namespace lumivue::viewer
