#pragma once
// Serial frames on an input pin in gpsim: an asynchronous stimulus whose
// edges are those of 8N1 frames (a start bit, eight data bits lowest first,
// a stop bit) at a given number of instruction cycles per bit. It drives a
// USART's receive pin (RC7 of a 16F877A or 18F452) as well as a pin that a
// program reads in software.
#include <cstdint>
#include <string>
#include <vector>

namespace rig {

// Bytes whose first start bit begins at a cycle; the frames follow one
// another with `gapBits` idle bits between them.
struct SerialBurst {
  std::uint64_t startCycle = 0;
  std::string bytes;
  double gapBits = 1.0;
};

struct SerialLine {
  std::string pin;            // gpsim's pin name: "portc7", "portb1", "gpio3"
  double cyclesPerBit = 0;    // instruction cycles: XTAL / 4 / baud
  bool inverted = false;      // idle low, start bit high, a 1 bit low
  std::string name = "serstim";  // stimulus and node names (unique per run)
};

// The gpsim setup commands (SimRequest::setup) that drive the pin with the
// bursts, in cycle order. The pin idles before the first and after the last.
std::vector<std::string> SerialStimulus(const SerialLine& line, const std::vector<SerialBurst>& bursts);

// The gpsim setup commands that drive a pin from `initial` to each level at
// its cycle (a flow control line, a window of time). `name` names the
// stimulus and its node (unique per run).
struct LevelChange {
  std::uint64_t cycle;
  int level;
};
std::vector<std::string> LevelStimulus(const std::string& pin, const std::string& name, int initial,
                                       const std::vector<LevelChange>& changes);

// The cycles per bit of a baud rate at a crystal of xtal MHz.
double CyclesPerBit(double xtalMHz, double baud);

// The writes to a register (its gpsim name, lower case: "portb", "txreg")
// in a log that `log on FILE` and `log w REG` made, with their cycles.
struct RegisterWrite {
  std::uint64_t cycle;
  unsigned value;
};
std::vector<RegisterWrite> RegisterWrites(const std::string& logPath, const std::string& reg);

// The frames in the writes to a port, one write a bit on `pin` of the port:
// a start bit, `bits` data bits (the first in bit 0 of `data`) and a stop
// bit each. A bit at the wrong level or not lasting bitCycles within 2 %
// adds a line to `faults`; writes left over after the last whole frame too.
struct Frame {
  std::uint64_t start;  // the cycle of the start bit's write
  unsigned data;
};
std::vector<Frame> DecodeFrames(const std::vector<RegisterWrite>& writes, int pin, int bits, bool inverted,
                                double bitCycles, std::string& faults);

} // namespace rig
