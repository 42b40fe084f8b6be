#pragma once
// A host model of an HD44780 text display for programs run in gpsim: gpsim
// logs every write to the registers that drive the display's pins (`log on
// FILE` and `log w REG` for each), and the model takes the bus on each
// falling edge of EN (four bits at a time once the display is told so, eight
// before), recording the bytes latched with RS and the time. It also checks
// the controller's timing (the waits after every command and after a clear,
// the enable pulse) and that the data port's other pins keep their levels.
#include <string>
#include <vector>

namespace support {

// How the display is wired: a register (gpsim's name) and bit per line.
struct LcdWiring {
  const char* name;
  std::string declares;  // the DECLARE lines
  std::string dataReg, enReg, rsReg;
  int dataShift = 4;     // the data's lowest bit on its register
  bool eightBit = false;
  int enBit = 2, rsBit = 3;
  unsigned untouchedMask = 0x03;  // pins of the data register the driver must leave alone
};

// What the display took: RS and the byte, with the time of its last strobe.
struct Latched {
  bool rs = false;
  unsigned value = 0;
  double microseconds = 0;
};

struct BusLog {
  std::vector<Latched> bytes;
  std::vector<std::string> faults;  // timing or protocol faults, described
  std::vector<double> firstStrobes; // the times of the first strobes (set-up)
  unsigned untouchedChanges = 0;    // writes that changed a pin the driver must leave alone
};

// The bytes the display latched from the writes of a gpsim log, at a crystal
// of xtal MHz.
BusLog DecodeLcdLog(const std::string& log, const LcdWiring& wiring, double xtal);

// The bytes as text: a printable character sent as data as itself, another
// data byte as "<n>", a command as "[n]".
std::string ShowLcd(const std::vector<Latched>& bytes);

// A command as ShowLcd shows it: "[192]".
std::string LcdCommand(unsigned v);

// The setup commands that log the writes to the wiring's registers in `log`
// (SimRequest::setup).
std::vector<std::string> LcdLogSetup(const std::string& log, const LcdWiring& wiring);

}  // namespace support
