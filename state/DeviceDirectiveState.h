#pragma once
// What the device directives (declarations/DeviceDirectives.h) leave for the
// library writers.
#include <cstdint>
#include <string>

// What CONFIG and SET_OSCCAL leave for the library writers; reset each pass.
struct DeviceDirectiveState {
  std::string ConfigLine;        // "\t__CONFIG " and the fuse items
  bool ConfigGiven = false;      // a CONFIG was compiled in this pass
  bool DeviceGiven = false;      // a DEVICE was compiled in this pass
  std::uint32_t OsccalValue = 0; // 12-bit core: the calibration value
  bool NeedOsccal = false;       // SET_OSCCAL was given
  bool OsccalValueGiven = false; // with a calibration value (12-bit core)
  bool NeedOsccalAt512 = false;  // where the calibration value sits (12-bit core)
  bool NeedOsccalAt1024 = false;
  bool NeedOsccalAt2048 = false;
};
