#include "platform/core/device_config.h"

namespace device {
namespace {
DeviceConfig& mutableConfig() {
  static DeviceConfig instance;
  return instance;
}
}  // namespace

const DeviceConfig& config() { return mutableConfig(); }
void setConfig(const DeviceConfig& config) { mutableConfig() = config; }

}  // namespace device
