/*
 * Runs a compiled program in gpsim and rebuilds, from the logged port writes, what a
 * two-controller graphic display would show. RunProgram compiles once, then repeats a loop:
 * SimSetup turns the last round's answers into stimuli for the data port, the simulator writes a
 * log, and Model::Replay decodes that log into display RAM and a new list of answers. The loop
 * ends when a round reproduces the answers it was fed. The shape functions at the end draw
 * expected pictures by themselves, for comparison with Model::Screen through Picture::Differences.
 */
#include "tests/statements/glcd/Ks0108.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>

namespace glcd {

namespace {

// The lambda takes unsigned char because toupper is undefined for negative values other than EOF.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

// LCD_ENPIN with pin {"portc", 2} gives "DECLARE LCD_ENPIN PORTC.2" and a line end.
std::string PinDeclare(const char* setting, const Pin& pin) {
  return "DECLARE " + std::string(setting) + " " + Upper(pin.port) + "." + std::to_string(pin.bit) + "\n";
}

struct PortWrite {
  std::uint64_t cycle;
  std::string port;
  unsigned value;
};

// The program's writes to the ports, in order. A port whose pins are inputs
// shows the levels gpsim drives as writes under whatever instruction runs:
// only the writes of instructions that name the port count.
std::vector<PortWrite> ReadWrites(const std::string& path, const std::vector<std::string>& ports) {
  std::vector<PortWrite> writes;
  std::ifstream in(path);
  std::string line, instruction;
  std::uint64_t cycle = 0;
  while (std::getline(in, line)) {
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // A line starting with 0x opens an instruction: its first word is the cycle in hex, and both
    // are kept for the write lines that follow it.
    if (lower.rfind("0x", 0) == 0) {
      cycle = std::stoull(lower.substr(0, lower.find(' ')), nullptr, 16);
      instruction = lower;
      continue;
    }
    const auto at = lower.find("wrote: 0x");
    if (at == std::string::npos) continue;
    for (const std::string& port : ports) {
      // The opening bracket after the name makes the whole port name match, not just its
      // beginning.
      if (lower.find(" to " + port + "(") == std::string::npos) continue;
      if (instruction.find(port) == std::string::npos) continue;
      // Seven characters skip "wrote: ", so the six taken start at 0x; stoul accepts that prefix
      // in base 16 and stops at the first character that is no hex digit.
      writes.push_back({cycle, port, static_cast<unsigned>(std::stoul(lower.substr(at + 7, 6), nullptr, 16))});
    }
  }
  return writes;
}

// Mirrors one offset pair into all eight octants. Points coincide when a equals b or either is 0,
// which does no harm as they all get the same value.
void Plot8(Picture& p, int xc, int yc, int a, int b, bool draw) {
  PlotPoint(p, xc + b, yc + a, draw);
  PlotPoint(p, xc - b, yc + a, draw);
  PlotPoint(p, xc + b, yc - a, draw);
  PlotPoint(p, xc - b, yc - a, draw);
  PlotPoint(p, xc + a, yc + b, draw);
  PlotPoint(p, xc - a, yc + b, draw);
  PlotPoint(p, xc + a, yc - b, draw);
  PlotPoint(p, xc - a, yc - b, draw);
}

} // namespace

std::string Wiring::Declares() const {
  return "DECLARE LCD_TYPE GRAPHIC\nDECLARE LCD_DTPORT " + Upper(data) + "\n" + PinDeclare("LCD_RSPIN", rs) +
         PinDeclare("LCD_RWPIN", rw) + PinDeclare("LCD_ENPIN", en) + PinDeclare("LCD_CS1PIN", cs1) +
         PinDeclare("LCD_CS2PIN", cs2);
}

// The count goes up for each differing pixel, but only the first limit are listed: 25 differences
// with a limit of 20 give 20 lines and the total.
std::string Picture::Differences(const Picture& expected, std::size_t limit) const {
  std::string out;
  std::size_t count = 0;
  for (int x = 0; x < 128; ++x)
    for (int y = 0; y < 64; ++y)
      if (on[x][y] != expected.on[x][y] && count++ < limit)
        out += "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + (on[x][y] ? "on" : "off") +
               " expected " + (expected.on[x][y] ? "on" : "off") + "\n";
  if (count > limit) out += std::to_string(count) + " pixels differ in all\n";
  return out;
}

void Model::Scramble() {
  // The fixed seed gives the same pattern on every call, so runs can be repeated. Only RAM
  // changes; addresses and latches stay as they were.
  unsigned seed = 12345;
  for (Controller& c : chip)
    for (auto& page : c.ram)
      for (std::uint8_t& byte : page) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16);
      }
}

void Model::Replay(const Wiring& wiring, const std::string& logPath) {
  std::vector<std::string> ports = {wiring.data};
  for (const Pin* pin : {&wiring.rs, &wiring.rw, &wiring.en, &wiring.cs1, &wiring.cs2})
    if (std::find(ports.begin(), ports.end(), pin->port) == ports.end()) ports.push_back(pin->port);
  // A port not written yet reads as 0, so an active-low chip select counts as selected until its
  // port is written high.
  std::map<std::string, unsigned> latch;
  auto level = [&](const Pin& pin) { return (latch[pin.port] >> pin.bit) & 1u; };
  std::uint64_t rise = 0;
  // Answers and the write count start afresh, but controller state and faults carry on from
  // earlier; RunProgram therefore copies the start model before each replay.
  answers.clear();
  dataWrites = 0;
  for (const PortWrite& write : ReadWrites(logPath, ports)) {
    const unsigned enBefore = level(wiring.en);
    // The write is stored before the other lines are sampled, so RS, RW or a select sharing EN's
    // port is seen at its new level on the falling edge.
    latch[write.port] = write.value;
    const unsigned en = level(wiring.en);
    if (!enBefore && en) rise = write.cycle;
    if (!(enBefore && !en)) continue;
    // The falling edge: the selected controllers act.
    const bool rs = level(wiring.rs), rw = level(wiring.rw);
    const bool selected[2] = {level(wiring.cs1) == 0, level(wiring.cs2) == 0};
    const auto data = static_cast<std::uint8_t>(latch[wiring.data]);
    if (rw) {
      if (!rs) continue;  // a status read: ready (the data port is 0 outside the answers)
      if (selected[0] && selected[1]) faults.push_back("a data read with both controllers selected");
      // The value stays 0 if neither controller is selected, and the read is still recorded.
      Answer answer{rise, write.cycle, 0};
      for (int i = 0; i < 2; ++i) {
        if (!selected[i]) continue;
        Controller& c = chip[i];
        answer.value = c.latch;
        c.latch = c.ram[c.page][c.column];
        // The column wraps from 63 to 0 and the page stays.
        c.column = (c.column + 1) & 63;
        // Only the first selected controller answers and steps.
        break;
      }
      answers.push_back(answer);
      continue;
    }
    if (rs && (selected[0] || selected[1])) ++dataWrites;
    // Unlike a read, a write reaches both controllers when both are selected.
    for (int i = 0; i < 2; ++i) {
      if (!selected[i]) continue;
      Controller& c = chip[i];
      if (rs) {
        c.ram[c.page][c.column] = data;
        c.column = (c.column + 1) & 63;
      } else if ((data & 0xFE) == 0x3E) {
        c.displayOn = data & 1;
      } else if ((data & 0xC0) == 0xC0) {
        c.startLine = data & 63;
      } else if ((data & 0xF8) == 0xB8) {
        // For example 0xBA matches 0xB8 under the mask and selects page 2.
        c.page = data & 7;
      } else if ((data & 0xC0) == 0x40) {
        c.column = data & 63;
      } else {
        faults.push_back("unknown command " + std::to_string(data) + " at cycle " + std::to_string(write.cycle));
      }
    }
  }
}

Picture Model::Screen() const {
  Picture p;
  // Pixel (70, 19) is controller 1, page 2, column 6, bit 3. The start line and the display-on
  // state do not affect the result.
  for (int x = 0; x < 128; ++x)
    for (int y = 0; y < 64; ++y) p.on[x][y] = (chip[x >> 6].ram[y >> 3][x & 63] >> (y & 7)) & 1;
  return p;
}

std::vector<std::string> SimSetup(const Wiring& wiring, const std::string& logPath,
                                  const std::vector<Answer>& answers) {
  std::vector<std::string> setup = {"log on " + logPath, "log w " + wiring.data};
  // Ports shared by several pins are logged once.
  std::vector<std::string> logged = {wiring.data};
  for (const Pin* pin : {&wiring.rs, &wiring.rw, &wiring.en, &wiring.cs1, &wiring.cs2}) {
    if (std::find(logged.begin(), logged.end(), pin->port) != logged.end()) continue;
    logged.push_back(pin->port);
    setup.push_back("log w " + pin->port);
  }
  // Each data pin low, and high over the reads whose answer has its bit set.
  for (int bit = 0; bit < 8; ++bit) {
    // gpsim reads a script line of about 1000 characters at most: the
    // points go eight pulses to a line.
    std::string edges;
    int onLine = 0;
    for (const Answer& a : answers) {
      // An answer of 0x81 adds its pulse to the stimuli of bits 0 and 7 only.
      if (!((a.value >> bit) & 1)) continue;
      // The first break follows the first pulse, and later ones come after every eight more.
      if (!edges.empty()) edges += onLine++ % 8 == 0 ? ",\n" : ", ";
      edges += std::to_string(a.rise) + ", 1, " + std::to_string(a.fall) + ", 0";
    }
    const std::string name = "glcdd" + std::to_string(bit);
    // A bit set in no answer still gets a stimulus, with the single point "1, 0" holding it low.
    setup.insert(setup.end(), {"stimulus asynchronous_stimulus", "initial_state 0", "start_cycle 0",
                               "{ " + (edges.empty() ? std::string("1, 0") : edges) + " }", "name " + name, "end",
                               "node n" + name, "attach n" + name + " " + wiring.data + std::to_string(bit) + " " + name});
  }
  return setup;
}

Run RunProgram(const std::string& device, const std::string& source, const Wiring& wiring, const Model& start,
               std::uint64_t maxCycles, int maxRounds, const Surroundings& around) {
  Run run;
  rig::TempDir dir;
  run.compiled =
      around.compiler.empty()
          ? rig::CompileWithLibrary(dir, "PROG.BAS", device, source)
          : rig::CompileBasic(dir, "PROG.BAS", "DEVICE " + device + "\n" + source, {}, around.compiler);
  const rig::Compilation& compiled = run.compiled;
  EXPECT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  // EXPECT_TRUE does not leave the function, so a failed compilation has to return here.
  if (!compiled.Succeeded()) return run;
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = maxCycles;
  std::vector<Answer> answers;
  for (run.rounds = 1; run.rounds <= maxRounds; ++run.rounds) {
    const std::string log = dir.File("glcd" + std::to_string(run.rounds) + ".log");
    // Assigning drops the previous round's stimuli before the new ones are appended.
    request.setup = around.setup;
    const std::vector<std::string> display = SimSetup(wiring, log, answers);
    request.setup.insert(request.setup.end(), display.begin(), display.end());
    run.sim = rig::Simulate(compiled.assembly, request);
    // Without FINISH the log is not replayed: settled stays false and the model is the one from
    // the round before, if there was one.
    if (!run.sim.reachedLabel) return run;
    run.model = start;
    run.model.Replay(wiring, log);
    // Sizes are compared first because this form of std::equal reads as many elements from the
    // second list as the first has. A program without data reads matches the empty list and
    // settles in round one.
    const bool same = run.model.answers.size() == answers.size() &&
                      std::equal(answers.begin(), answers.end(), run.model.answers.begin(),
                                 [](const Answer& a, const Answer& b) {
                                   return a.value == b.value && a.rise == b.rise && a.fall == b.fall;
                                 });
    if (same) {
      run.settled = true;
      return run;
    }
    answers = run.model.answers;
  }
  return run;
}

bool PlotPoint(Picture& p, int x, int y, bool draw) {
  // Coordinates wrap like bytes: -1 becomes 255 and is skipped, while 261 becomes 5 and is drawn.
  x &= 255;
  y &= 255;
  if (x >= 128 || y >= 64) return false;
  p.Set(x, y, draw);
  return true;
}

void Line(Picture& p, int x1, int y1, int x2, int y2, bool draw) {
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // Bresenham's error term, with dy kept negative so one loop serves all directions. From (0, 0)
  // to (4, 2) it starts at 2 and visits (1, 1), (2, 1) and (3, 2) on the way.
  int err = dx + dy;
  while (true) {
    PlotPoint(p, x1, y1, draw);
    if (x1 == x2 && y1 == y2) return;
    // Both tests use this one value, taken before either step, so a diagonal move can happen in
    // one pass.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void Box(Picture& p, int xc, int yc, int size, bool draw) {
  // With b fixed at size, the mirrored points trace the outline of a square 2 * size + 1 pixels
  // wide; size 0 gives the centre and a negative size nothing.
  for (int a = 0; a <= size; ++a) Plot8(p, xc, yc, a, size, draw);
}

void Circle(Picture& p, int xc, int yc, int radius, bool draw) {
  // The sign of d decides whether a shrinks. Radius 3 starts at d = -3 and plots the pairs (3, 0),
  // (3, 1) and (2, 2).
  int a = radius, b = 0, d = 3 - 2 * radius;
  while (b <= a) {
    Plot8(p, xc, yc, a, b, draw);
    if (d < 0) {
      d += 4 * b + 6;
    } else {
      // Uses a and b before they step, so this must come ahead of both changes.
      d += 4 * (b - a) + 10;
      --a;
    }
    ++b;
  }
}

} // namespace glcd
