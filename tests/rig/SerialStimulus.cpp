/*
 * Turns serial frames and level changes into the gpsim commands that drive an input pin, and reads
 * a program's output back from gpsim's log. SerialStimulus and LevelStimulus each build one text
 * list of cycle and level pairs and wrap it in the same stimulus, node and attach commands. In the
 * other direction RegisterWrites extracts timed writes from a log, and DecodeFrames groups such
 * writes into frames, checking levels and timing.
 */
#include "tests/rig/SerialStimulus.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>

namespace rig {

// An instruction cycle takes four clocks, so 4 MHz at 9600 baud gives 1000000 / 9600 = 104.17. The
// fraction is kept for the callers to round.
double CyclesPerBit(double xtalMHz, double baud) { return xtalMHz * 1e6 / 4.0 / baud; }

std::vector<std::string> SerialStimulus(const SerialLine& line, const std::vector<SerialBurst>& bursts) {
  const int idle = line.inverted ? 0 : 1;
  std::string edges;
  int level = idle;
  // Takes a logical bit and records an edge only when the pin level changes, so equal neighbouring
  // bits merge. Calls must come in time order, since each is compared with the level the last one
  // left.
  auto at = [&](double cycle, int bit) {
    const int pinLevel = line.inverted ? 1 - bit : bit;
    if (pinLevel == level) return;
    level = pinLevel;
    if (!edges.empty()) edges += ", ";
    edges += std::to_string(static_cast<std::uint64_t>(std::llround(cycle))) + ", " + std::to_string(pinLevel);
  };
  for (const SerialBurst& burst : bursts) {
    double t = static_cast<double>(burst.startCycle);
    for (unsigned char byte : burst.bytes) {
      at(t, 0);
      // Each time is worked out from the frame's start and rounded only when written, so rounding
      // errors don't add up over the bits.
      for (int i = 0; i < 8; ++i) at(t + (i + 1) * line.cyclesPerBit, (byte >> i) & 1);
      at(t + 9 * line.cyclesPerBit, 1);
      // Ten bits are the start, data and stop bits; with gapBits 1 the next start bit falls 11
      // bits after this one.
      t += (10 + burst.gapBits) * line.cyclesPerBit;
    }
  }
  std::vector<std::string> commands = {"stimulus asynchronous_stimulus", "initial_state " + std::to_string(idle),
                                       "start_cycle 0"};
  // A stimulus needs one point at least: the idle level again.
  commands.push_back("{ " + (edges.empty() ? "1, " + std::to_string(idle) : edges) + " }");
  commands.push_back("name " + line.name);
  commands.push_back("end");
  commands.push_back("node n" + line.name);
  commands.push_back("attach n" + line.name + " " + line.pin + " " + line.name);
  return commands;
}

std::vector<Frame> DecodeFrames(const std::vector<RegisterWrite>& writes, int pin, int bits, bool inverted,
                                double bitCycles, std::string& faults) {
  std::vector<Frame> frames;
  const unsigned one = inverted ? 0 : 1;
  const std::size_t per = static_cast<std::size_t>(bits) + 2;
  if (writes.size() % per != 0)
    faults += std::to_string(writes.size() % per) + " writes left over after the whole frames\n";
  // Frames are cut by count alone, so one stray write shifts all frames after it. Faults are noted
  // but the frame is still kept.
  for (std::size_t at = 0; at + per <= writes.size(); at += per) {
    Frame frame{writes[at].cycle, 0};
    const std::string where = " of frame " + std::to_string(frames.size()) + "\n";
    for (std::size_t bit = 0; bit < per; ++bit) {
      const unsigned level = (writes[at + bit].value >> pin) & 1;
      if (bit == 0 && level == one) faults += "start bit" + where;
      if (bit + 1 == per && level != one) faults += "stop bit" + where;
      if (bit > 0 && bit + 1 < per && level == one) frame.data |= 1u << (bit - 1);
      // The gap between two writes is the length of the earlier bit, so "bit 1" in a fault is the
      // start bit. The stop bit has no later write in its frame and isn't timed.
      if (bit > 0) {
        const double length = static_cast<double>(writes[at + bit].cycle - writes[at + bit - 1].cycle);
        if (std::fabs(length - bitCycles) > bitCycles * 0.02)
          faults += "bit " + std::to_string(bit) + " lasts " + std::to_string(length) + " cycles, not " +
                    std::to_string(bitCycles) + where;
      }
    }
    frames.push_back(frame);
  }
  return frames;
}

std::vector<std::string> LevelStimulus(const std::string& pin, const std::string& name, int initial,
                                       const std::vector<LevelChange>& changes) {
  std::string edges;
  for (const LevelChange& c : changes) {
    if (!edges.empty()) edges += ", ";
    edges += std::to_string(c.cycle) + ", " + std::to_string(c.level);
  }
  if (edges.empty()) edges = "1, " + std::to_string(initial);
  return {"stimulus asynchronous_stimulus", "initial_state " + std::to_string(initial), "start_cycle 0",
          "{ " + edges + " }", "name " + name, "end", "node n" + name, "attach n" + name + " " + pin + " " + name};
}

std::vector<RegisterWrite> RegisterWrites(const std::string& logPath, const std::string& reg) {
  std::vector<RegisterWrite> writes;
  std::ifstream in(logPath);
  std::string line;
  std::uint64_t cycle = 0;
  while (std::getline(in, line)) {
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // After a stop at a mark gpsim may run the source line of the stop and
    // the next instruction's header together ("193: 0x...").
    if (const auto colon = lower.find(": 0x"); colon != std::string::npos && colon > 0 &&
        lower.find_first_not_of("0123456789") == colon)
      lower.erase(0, colon + 2);
    if (lower.rfind("0x", 0) == 0) {
      // The cycle stays in force for the write lines that follow, until the next header.
      cycle = std::stoull(lower.substr(0, lower.find(' ')), nullptr, 16);
    } else if (auto at = lower.find("wrote: 0x");
               at != std::string::npos && lower.find(" to " + reg + "(") != std::string::npos) {
      // Skipping 7 characters lands on the "0x"; six characters then hold up to four hex digits.
      writes.push_back({cycle, static_cast<unsigned>(std::stoul(lower.substr(at + 7, 6), nullptr, 16))});
    }
  }
  return writes;
}

} // namespace rig
