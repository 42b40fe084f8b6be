#pragma once
// What the device directives (declarations/DeviceDirectives.h) leave for the
// library writers.
#include <cstdint>
#include <string>
#include <vector>

// What CONFIG and SET_OSCCAL leave for the library writers; reset each pass.
struct DeviceDirectiveState {
  std::string ConfigLine;        // "\t__CONFIG " and the fuse items
  bool ConfigGiven = false;      // a CONFIG was compiled in this pass
  bool DeviceGiven = false;      // a DEVICE was compiled in this pass
  // The program's own configuration directives (inline assembler): the
  // settings its CONFIG lines name (upper case, each once), and whether it
  // writes whole words with __CONFIG. Either replaces the device file's
  // defaults: setting by setting on the 16-bit core, whole elsewhere.
  std::vector<std::string> ProgramConfigSettings;
  bool ProgramConfigWords = false;
  std::uint32_t OsccalValue = 0; // 12-bit core: the calibration value
  bool NeedOsccal = false;       // SET_OSCCAL was given
  bool OsccalValueGiven = false; // with a calibration value (12-bit core)
  bool NeedOsccalAt512 = false;  // where the calibration value sits (12-bit core)
  bool NeedOsccalAt1024 = false;
  bool NeedOsccalAt2048 = false;
};
