#pragma once
// What the compiler knows about the target device, read from its description file.
#include <cstdint>

struct DeviceInfo {
  std::uint8_t CORE = 14;
};
