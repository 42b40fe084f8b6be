/*
 * Replays the register writes of a gpsim log as bus activity and recovers the bytes an HD44780
 * would latch from it. LcdLogSetup supplies the commands that must run before the simulation,
 * because the decoder can see only registers that were logged. DecodeLcdLog then merges the
 * separate register histories into one timeline and walks it once, checking timing as it goes.
 * ShowLcd turns the latched bytes into text that a test can compare.
 */
#include "tests/support/Hd44780.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>

#include "tests/rig/SerialStimulus.h"

namespace support {

// The HD44780 model: the bus state is the last value written to each
// register; a falling edge of EN latches RS and the data lines.
BusLog DecodeLcdLog(const std::string& log, const LcdWiring& wiring, double xtal) {
  struct Event {
    std::uint64_t cycle;
    // Breaks ties between writes in the same cycle, because std::sort alone does not keep equal
    // elements in order.
    int order;
    std::string reg;
    unsigned value;
  };
  std::vector<Event> events;
  int order = 0;
  std::vector<std::string> regs = {wiring.dataReg};
  // Lines may share a register; listing it twice would replay each of its writes twice.
  for (const std::string& r : {wiring.enReg, wiring.rsReg})
    if (std::find(regs.begin(), regs.end(), r) == regs.end()) regs.push_back(r);
  for (const std::string& r : regs)
    for (const rig::RegisterWrite& w : rig::RegisterWrites(log, r)) events.push_back({w.cycle, order++, r, w.value});
  std::sort(events.begin(), events.end(),
            [](const Event& a, const Event& b) { return a.cycle != b.cycle ? a.cycle < b.cycle : a.order < b.order; });
  // One instruction cycle is four crystal clocks: 1 us at 4 MHz, 0.2 us at 20 MHz.
  const double usPerCycle = 4.0 / xtal;
  std::map<std::string, unsigned> value;
  BusLog out;
  bool fourBit = false, highHalf = true, enHigh = false;
  unsigned pending = 0;
  std::uint64_t riseCycle = 0, lastDataChange = 0, lastRise = 0;
  bool seenStrobe = false, started = false;
  double busyUntil = 0;  // the controller is busy with the last command until then
  unsigned previousData = 0;
  for (const Event& e : events) {
    // A register not yet written counts as 0.
    const unsigned before = value.count(e.reg) ? value[e.reg] : 0;
    value[e.reg] = e.value;
    const double t = static_cast<double>(e.cycle) * usPerCycle;
    if (e.reg == wiring.dataReg) {
      // Pin changes before the first rise of EN are not counted, which leaves room for the
      // program's port set-up.
      if (started && ((before ^ e.value) & wiring.untouchedMask) != 0) ++out.untouchedChanges;
      const unsigned data = (e.value >> wiring.dataShift) & (wiring.eightBit ? 255u : 15u);
      // Writing the same data again does not restart the set-up time; only a changed level does.
      if (data != previousData) lastDataChange = e.cycle;
      previousData = data;
    }
    const bool en = (value[wiring.enReg] >> wiring.enBit) & 1;
    if (en && !enHigh) {
      // The first rise has no earlier strobe to be measured against.
      if (seenStrobe && (e.cycle - lastRise) * usPerCycle < 1.0)
        out.faults.push_back("enable cycle shorter than 1000 ns at " + std::to_string(t) + " us");
      riseCycle = e.cycle;
      lastRise = e.cycle;
      started = true;
    }
    if (!en && enHigh) {
      seenStrobe = true;
      if ((e.cycle - riseCycle) * usPerCycle < 0.45)
        out.faults.push_back("enable pulse shorter than 450 ns at " + std::to_string(t) + " us");
      if ((e.cycle - lastDataChange) * usPerCycle < 0.195)
        out.faults.push_back("data set up less than 195 ns before the strobe at " + std::to_string(t) + " us");
      const bool rs = (value[wiring.rsReg] >> wiring.rsBit) & 1;
      const unsigned data = (value[wiring.dataReg] >> wiring.dataShift) & (wiring.eightBit ? 255u : 15u);
      if (out.firstStrobes.size() < 4) out.firstStrobes.push_back(t);
      bool complete = false;
      unsigned byte = 0;
      // Before the switch to 4-bit transfers each strobe is a whole command. On four wires the
      // nibble is its high half, so 3 on the pins is recorded as 0x30.
      if (!fourBit) {
        byte = wiring.eightBit ? data : data << 4;
        complete = true;
      } else if (highHalf) {
        pending = data << 4;
        highHalf = false;
      } else {
        byte = pending | data;
        highHalf = true;
        complete = true;
      }
      if (complete) {
        // The controller must be idle when a byte completes after the set-up.
        if (out.bytes.size() >= 4 && t < busyUntil)
          out.faults.push_back("byte " + std::to_string(byte) + " sent " + std::to_string(busyUntil - t) +
                               " us before the controller is ready");
        // The first function set with DL clear switches to 4-bit transfers.
        if (!rs && !fourBit && (byte & 0xF0) == 0x20) fourBit = true;
        out.bytes.push_back({rs, byte, t});
        // Commands 0 to 3 cover clear and home, the slow ones; a data byte of the same value needs
        // only 37 us.
        busyUntil = t + (!rs && byte <= 3 ? 1520.0 : 37.0);
      }
    }
    // Updated after every event, whichever register it came from, so that each edge of EN is
    // handled once.
    enHigh = en;
  }
  return out;
}

std::string ShowLcd(const std::vector<Latched>& bytes) {
  std::ostringstream s;
  for (const Latched& b : bytes) {
    // A data byte 65 shows as A and a data byte 5 as <5>, while a command 65 shows as [65].
    if (b.rs && b.value >= 32 && b.value < 127)
      s << static_cast<char>(b.value);
    else
      s << (b.rs ? "<" : "[") << b.value << (b.rs ? ">" : "]");
  }
  return s.str();
}

std::string LcdCommand(unsigned v) { return "[" + std::to_string(v) + "]"; }

std::vector<std::string> LcdLogSetup(const std::string& log, const LcdWiring& wiring) {
  std::vector<std::string> setup = {"log on " + log};
  std::vector<std::string> regs;
  for (const std::string& r : {wiring.dataReg, wiring.enReg, wiring.rsReg})
    if (std::find(regs.begin(), regs.end(), r) == regs.end()) regs.push_back(r);
  for (const std::string& r : regs) setup.push_back("log w " + r);
  return setup;
}

}  // namespace support
