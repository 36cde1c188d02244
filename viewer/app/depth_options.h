// --bits, --reduce and --grey: the depth a viewer asks the device for, as the
// nBitCount and nOutputBits of its frame requests.
#pragma once

#include <optional>
#include <string_view>

#include "viewer/app/argument_list.h"
#include "viewer/protocol/frame_request.h"

namespace lumivue::viewer {

class DepthOptions {
 public:
  // Takes the option if it is one of the three (reading its value from
  // `arguments`); false for any other option.
  bool take(std::string_view option, ArgumentList& arguments);

  // The request's depth fields: 16 bits unless told otherwise; --reduce asks
  // for a 24-bit capture reduced on the device; --grey for a grey colour
  // table at 1, 4 or 8 bits. Throws UsageError for combinations that mean
  // nothing.
  client::FrameRequest request() const;

 private:
  std::optional<int> bits_;
  std::optional<int> reduce_;
  bool grey_ = false;
};

}  // namespace lumivue::viewer
