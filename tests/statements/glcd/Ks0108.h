#pragma once
// A host model of a 128 x 64 graphic LCD of two KS0108-type controllers,
// rebuilt from the port writes gpsim logs while a compiled program runs, and
// the answers it gives to the program's reads.
//
// Each controller holds 8 pages of 64 column bytes, a page and a column
// address and an output latch: a data read answers the latch, then loads it
// with the byte at the address and steps the column (so the first read after
// an address is set answers what the latch held before, as the chip does); a
// data write stores the byte and steps the column; a status read answers 0
// (ready). The controller acts on the falling edge of EN, with RS, RW, the
// chip selects (active low) and the data port as they stand then.
//
// gpsim cannot answer a read from a model, but the graphic routines' path
// and timing never depend on a byte they read: so the program is run again
// with the data port driven, over each data read's enable pulse, by the
// answers the model gave in the run before, until two runs agree. The k-th
// run answers the first k reads of every byte as the display would.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace glcd {

// The display lines: a pin is a gpsim port name (lower case) and a bit.
struct Pin {
  std::string port;
  int bit = 0;
};
struct Wiring {
  std::string data = "portd";
  Pin rs{"portc", 0}, rw{"portc", 1}, en{"portc", 2}, cs1{"portb", 0}, cs2{"portb", 1};
  // The DECLARE lines that give the program this wiring.
  std::string Declares() const;
};

// The picture: pixel (x, y), x 0-127, y 0-63.
struct Picture {
  std::array<std::array<bool, 64>, 128> on{};
  bool At(int x, int y) const { return on[x][y]; }
  void Set(int x, int y, bool value = true) { on[x][y] = value; }
  bool operator==(const Picture& other) const { return on == other.on; }
  // The pixels that differ from another picture, as "(x, y) now/expected".
  std::string Differences(const Picture& expected, std::size_t limit = 20) const;
};

// A data read the program made: the cycles of its enable pulse and the byte
// the model answered.
struct Answer {
  std::uint64_t rise = 0, fall = 0;
  unsigned value = 0;
};

struct Controller {
  std::array<std::array<std::uint8_t, 64>, 8> ram{};
  int page = 0, column = 0, startLine = 0;
  bool displayOn = false;
  std::uint8_t latch = 0;
};

struct Model {
  Controller chip[2];
  std::vector<Answer> answers;
  std::size_t dataWrites = 0;  // data bytes written
  std::vector<std::string> faults;  // commands the model does not know, reads with both chips selected

  // Fills the display RAM with a pattern, as a display shows after power-up.
  void Scramble();
  // Replays the logged writes of one run.
  void Replay(const Wiring& wiring, const std::string& logPath);
  Picture Screen() const;
};

// The gpsim set-up that logs the wiring's ports and drives the data port over
// the given reads' enable pulses with their answers (0 the rest of the time).
std::vector<std::string> SimSetup(const Wiring& wiring, const std::string& logPath,
                                  const std::vector<Answer>& answers);

struct Run {
  rig::Compilation compiled;
  rig::SimResult sim;
  Model model;
  int rounds = 0;
  bool settled = false;  // two runs gave the same answers
};

// What a program needs besides the display: gpsim commands that wire other
// parts to it (run before the display's), and another copy of the compiler
// (with its own INC folder beside it); empty: the built one.
struct Surroundings {
  std::vector<std::string> setup;
  std::string compiler;
};

// Compiles the program (its source up to a FINISH label), runs it until the
// answers settle (at most maxRounds runs) and gives the last run's model.
// start: the display RAM before the program runs.
Run RunProgram(const std::string& device, const std::string& source, const Wiring& wiring,
               const Model& start, std::uint64_t maxCycles = 2'000'000, int maxRounds = 24,
               const Surroundings& around = {});

// The point sets of the shapes, as plot@it draws them: coordinates modulo
// 256, a point with x of 128 or more or y of 64 or more is skipped.
// PlotPoint returns whether the point is on the display.
bool PlotPoint(Picture& p, int x, int y, bool draw = true);
void Line(Picture& p, int x1, int y1, int x2, int y2, bool draw = true);
void Box(Picture& p, int xc, int yc, int size, bool draw = true);
void Circle(Picture& p, int xc, int yc, int radius, bool draw = true);

} // namespace glcd
