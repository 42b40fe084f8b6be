// The graphic LCD statements through the compiler, run in gpsim on a 16F877A
// and an 18F452 with every write to the display's ports logged: a host model
// of the two controllers (Ks0108.h) rebuilds the picture, answers the
// program's reads, and the picture is compared pixel for pixel with the
// point sets the statements must draw. Each program starts on a display full
// of noise, so CLS must clear both halves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/statements/glcd/Ks0108.h"

namespace {

class GlcdPrograms : public ::testing::TestWithParam<std::string> {};

// A program for the wiring: the declarations, the statements and FINISH.
std::string Program(const glcd::Wiring& wiring, const std::string& body) {
  return wiring.Declares() + body + "FINISH:\nSTOP\n";
}

glcd::Model Noise() {
  glcd::Model m;
  m.Scramble();
  return m;
}

void ExpectPicture(const glcd::Run& run, const glcd::Picture& expected) {
  ASSERT_TRUE(run.sim.reachedLabel) << run.sim.output;
  EXPECT_TRUE(run.settled) << "the reads did not settle in " << run.rounds << " runs";
  EXPECT_TRUE(run.model.faults.empty()) << run.model.faults.front();
  const glcd::Picture screen = run.model.Screen();
  EXPECT_TRUE(screen == expected) << screen.Differences(expected);
  for (const glcd::Controller& c : run.model.chip) EXPECT_TRUE(c.displayOn);
}

// PLOT and UNPLOT change one pixel of a byte and keep the other seven; points
// off the display change nothing; PIXEL reads them back; LCDWRITE writes
// bytes to successive columns (across the two controllers) and LCDREAD reads
// them.
TEST_P(GlcdPrograms, PixelsBytesAndReadsBack) {
  const glcd::Wiring wiring;
  const std::string body =
      "DIM PXA AS BYTE\nDIM PXB AS BYTE\nDIM PXC AS BYTE\nDIM PXD AS BYTE\nDIM PXE AS BYTE\n"
      "DIM PXF AS BIT\nDIM PXW AS WORD\nDIM RDA AS BYTE\nDIM RDB AS BYTE\nDIM RDC AS BYTE\n"
      "DIM YY AS BYTE\nDIM XX AS BYTE\n"
      "CLS\n"
      "PLOT 5, 10\nPLOT 6, 10\nPLOT 7, 10\nUNPLOT 6, 10\nUNPLOT 20, 20\n"
      "PLOT 63, 127\nPLOT 0, 63\nPLOT 0, 64\nPLOT 8, 0\n"
      "PLOT 70, 20\nPLOT 10, 130\nPLOT 255, 3\n"
      "YY = 41: XX = 99\nPLOT YY, XX\n"
      "PXA = PIXEL 5, 10\nPXB = PIXEL 6, 10\nPXC = PIXEL(63, 127)\nPXD = PIXEL 1, 0\n"
      "PXE = PIXEL YY, XX\nPXF = PIXEL 7, 10\nPXW = 65535\nPXW = PIXEL 0, 64\n"
      "LCDWRITE 2, 100, [1, 2, $F0]\n"
      "LCDWRITE 3, 62, [$FF, $81, XX]\n"
      "RDA = LCDREAD 2, 101\nRDB = LCDREAD 3, 64\nRDC = LCDREAD(3, 63)\n";
  const glcd::Run run = glcd::RunProgram(GetParam(), Program(wiring, body), wiring, Noise());
  glcd::Picture expected;
  for (auto [x, y] : {std::pair{10, 5}, {10, 7}, {127, 63}, {63, 0}, {64, 0}, {0, 8}, {99, 41}, {100, 16},
                      {101, 17}, {63, 24}, {63, 31}})
    expected.Set(x, y);
  for (int y = 20; y < 24; ++y) expected.Set(102, y);
  for (int y = 24; y < 32; ++y) expected.Set(62, y);
  for (int bit = 0; bit < 8; ++bit)
    if ((99 >> bit) & 1) expected.Set(64, 24 + bit);
  ExpectPicture(run, expected);
  const rig::SimResult& s = run.sim;
  EXPECT_EQ(s.Byte("PXA"), 1);
  EXPECT_EQ(s.Byte("PXB"), 0);
  EXPECT_EQ(s.Byte("PXC"), 1);
  EXPECT_EQ(s.Byte("PXD"), 0);
  EXPECT_EQ(s.Byte("PXE"), 1);
  EXPECT_EQ(s.Word("PXW"), 1);
  EXPECT_EQ(s.Byte("RDA"), 2);
  EXPECT_EQ(s.Byte("RDB"), 99);
  EXPECT_EQ(s.Byte("RDC"), 0x81);
}

// LINE, LINETO, BOX and CIRCLE draw the point sets of Bresenham's line and
// the midpoint circle, and erase them with a set operand of 0.
TEST_P(GlcdPrograms, ShapesDrawTheirPointSets) {
  const glcd::Wiring wiring;
  const std::string body =
      "DIM RAD AS BYTE\nRAD = 10\n"
      "CLS\n"
      "LINE 1, 2, 2, 6, 4\n"          // (0,0)-(4,2) from (2,2)
      "LINE 1, 12, 2, 14, 6\n"        // (0,0)-(2,4) from (12,2)
      "LINE 1, 30, 12, 20, 2\n"       // right to left, upwards
      "LINE 1, 40, 40, 50, 45\nLINETO 1, 55, 60\n"
      "BOX 1, 45, 15, 5\nBOX 1, 45, 15, 2\nBOX 0, 45, 15, 2\n"
      "CIRCLE 1, 20, 45, RAD\n"
      "CIRCLE 1, 96, 32, 31\n"
      "CIRCLE 1, 3, 60, 0\n";
  const glcd::Run run = glcd::RunProgram(GetParam(), Program(wiring, body), wiring, Noise());
  glcd::Picture expected;
  glcd::Line(expected, 2, 2, 6, 4);
  glcd::Line(expected, 12, 2, 14, 6);
  glcd::Line(expected, 30, 12, 20, 2);
  glcd::Line(expected, 40, 40, 50, 45);
  glcd::Line(expected, 50, 45, 55, 60);
  glcd::Box(expected, 45, 15, 5);
  glcd::Box(expected, 45, 15, 2);
  glcd::Box(expected, 45, 15, 2, false);
  glcd::Circle(expected, 20, 45, 10);
  glcd::Circle(expected, 96, 32, 31);
  expected.Set(3, 60);
  ExpectPicture(run, expected);
}

// The longest line, a box and a line that wrap around the coordinates'
// byte (a BOX of size 255, a LINE whose x spans 128) end, drawing only their
// points on the display.
TEST_P(GlcdPrograms, LongAndWrappingShapesEnd) {
  const glcd::Wiring wiring;
  const std::string body =
      "CLS\n"
      "LINE 1, 0, 0, 127, 63\n"
      "LINE 1, 0, 50, 128, 50\n"
      "BOX 1, 100, 10, 255\n";
  const glcd::Run run = glcd::RunProgram(GetParam(), Program(wiring, body), wiring, Noise(), 4'000'000);
  glcd::Picture expected;
  glcd::Line(expected, 0, 0, 127, 63);
  glcd::Line(expected, 0, 50, -128, 50);
  glcd::Box(expected, 100, 10, 255);
  ExpectPicture(run, expected);
}

INSTANTIATE_TEST_SUITE_P(Devices, GlcdPrograms, ::testing::Values("16F877A", "18F452"));

} // namespace
