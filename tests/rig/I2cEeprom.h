// gpsim's serial EEPROM on a two-wire bus: the setup lines that load the
// 2 KB model (one address byte, answers at $A0-$AF) with a pull-up on each
// line and attach it to the program's SDA and SCL pins.
#pragma once

#include <string>
#include <vector>

namespace rig {

inline std::vector<std::string> I2cEepromSetup(unsigned hertz, const std::string& sdaPin,
                                               const std::string& sclPin) {
  return {"frequency " + std::to_string(hertz),
          "module library libgpsim_modules",
          "module load I2C-EEPROM2k ee",
          "module load pullup rsda",
          "module load pullup rscl",
          "node nsda",
          "node nscl",
          "attach nsda " + sdaPin + " ee.SDA rsda.pin",
          "attach nscl " + sclPin + " ee.SCL rscl.pin"};
}

} // namespace rig
