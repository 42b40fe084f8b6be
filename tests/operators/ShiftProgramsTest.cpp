// Shifts in whole programs through the compiler, run in gpsim on a device of
// each core: constant and variable counts of 0, 7, 8, 255 and 256, BYTE,
// WORD and DWORD values and destinations, and shifts mixed with the other
// operators in one expression. Every result is checked against the host.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

// Turns tables of BASIC statements into whole programs, compiles and simulates them, and compares
// the variables left in RAM with values worked out on the host. Rows become source lines in table
// order, so a row without a result sets inputs for the rows after it. Results are read only once
// the program has reached its last label, so a checked variable has to keep its value until then.
// A 12-bit core gets three short programs, each starting with the input rows again; the other
// cores run all the tables in one program.
struct Row {
  const char* line;   // a statement of the program
  const char* result; // the variable it writes and that is checked; null for a set-up line
  int bytes;
  std::uint32_t expected;
};

// Every core: BYTE and WORD values and counts.
const Row kInputs[] = {
    {"BV = 255", nullptr, 0, 0},
    {"AV = 5", nullptr, 0, 0},
    {"WV = 4660", nullptr, 0, 0},
    {"CW = 256", nullptr, 0, 0},
};
// The destination's width decides which bits survive: 255 << 4 is 4080 in a WORD but 240 in a
// BYTE. Counts of 256 catch a count cut to its low byte, which would shift by 0 and leave 255
// instead of 0. The mixed rows need intermediate results kept apart: (5 << 3) | (255 & 7) is 40 |
// 7 = 47, and 15 + 10 - 1 = 24.
const Row kConstantCounts[] = {
    {"XB0 = BV << 0", "XB0", 1, 255},
    {"XB1 = BV << 4", "XB1", 1, 240},
    {"XB2 = BV << 7", "XB2", 1, 128},
    {"XB3 = BV << 8", "XB3", 1, 0},
    {"XB4 = BV << 255", "XB4", 1, 0},
    {"XB5 = BV << 256", "XB5", 1, 0},
    {"XB6 = BV >> 7", "XB6", 1, 1},
    {"XB7 = BV >> 8", "XB7", 1, 0},
    {"XB8 = BV >> 256", "XB8", 1, 0},
    {"XB13 = WV >> 9", "XB13", 1, 4660 >> 9},
    {"XW0 = BV << 4", "XW0", 2, 4080},
    {"XW1 = BV << 8", "XW1", 2, 65280},
    {"XW2 = WV >> 4", "XW2", 2, 291},
    {"XW3 = WV << 4", "XW3", 2, (4660 << 4) & 0xFFFF},
    {"XW4 = WV >> 256", "XW4", 2, 0},
    {"XW5 = BV << CW", "XW5", 2, 0},
    {"XW6 = WV >> CW", "XW6", 2, 0},
    {"XW7 = (AV << 3) | (BV & 7)", "XW7", 2, 47},
    {"XW8 = (AV << 3) + BV", "XW8", 2, 295},
    {"XB14 = (BV >> 4) + (AV << 1) - 1", "XB14", 1, 24},
};
// Each CN row sets the count for the rows up to the next one, so rows cannot be moved across it. A
// count of 0 must leave the value unchanged, which a loop that shifts before testing its counter
// would fail. With CN at 8 the same shift of 255 gives 0 in a BYTE and 65280 in a WORD.
const Row kVariableCounts[] = {
    {"CN = 0", nullptr, 0, 0},
    {"XB9 = BV << CN", "XB9", 1, 255},
    {"XW9 = WV >> CN", "XW9", 2, 4660},
    {"CN = 7", nullptr, 0, 0},
    {"XB10 = BV << CN", "XB10", 1, 128},
    {"XW10 = WV >> CN", "XW10", 2, 4660 >> 7},
    {"CN = 8", nullptr, 0, 0},
    {"XB11 = BV << CN", "XB11", 1, 0},
    {"XW11 = BV << CN", "XW11", 2, 65280},
    {"XW12 = WV >> CN", "XW12", 2, 4660 >> 8},
    {"CN = 255", nullptr, 0, 0},
    {"XB12 = BV >> CN", "XB12", 1, 0},
    {"XW13 = WV << CN", "XW13", 2, 0},
};

// The 14- and 16-bit cores: DWORD values, counts and destinations.
const Row kWide[] = {
    {"DV = $80000001", nullptr, 0, 0},
    {"DV2 = $12345678", nullptr, 0, 0},
    {"CD = 256", nullptr, 0, 0},
    {"CN = 7", nullptr, 0, 0},
    {"XD0 = DV >> 1", "XD0", 4, 0x40000000u},
    {"XD1 = DV >> CN", "XD1", 4, 0x80000001u >> 7},
    {"XD2 = DV >> 31", "XD2", 4, 1},
    {"XD3 = DV >> 32", "XD3", 4, 0},
    {"XD4 = DV >> 256", "XD4", 4, 0},
    {"XD5 = DV >> CD", "XD5", 4, 0},
    {"XD6 = DV << 4", "XD6", 4, 0x10},
    {"XD7 = BV << 8", "XD7", 4, 65280},
    {"XD8 = BV << 16", "XD8", 4, 0x00FF0000u},
    {"XD9 = BV << CN", "XD9", 4, 255u << 7},
    {"XD10 = 40000 >> CN", "XD10", 4, 40000u >> 7},
    {"XD12 = 200 << CN", "XD12", 4, 200u << 7},
    {"DX = $80000000", nullptr, 0, 0},
    {"DX = DX >> 8", "DX", 4, 0x00800000u},
    {"XB15 = DV >> 24", "XB15", 1, 128},
    {"XW14 = DV >> 16", "XW14", 2, 32768},
    {"XW15 = DV2 >> 12", "XW15", 2, (0x12345678u >> 12) & 0xFFFF},
    {"CN = 12", nullptr, 0, 0},
    {"XB16 = DV2 >> CN", "XB16", 1, (0x12345678u >> 12) & 255},
    {"XD13 = DV2 << CN", "XD13", 4, 0x12345678u << 12},
    {"CN = 40", nullptr, 0, 0},
    {"XD11 = DV << CN", "XD11", 4, 0},
};

// Only a device with a 14-bit core gets a CONFIG line; for the other cores the program starts with
// DEVICE alone.
std::string Header(const std::string& device) {
  return "DEVICE " + device + "\n" + (rig::DeviceCore(device) == 14 ? "CONFIG XT_OSC, WDT_OFF, LVP_OFF\n" : "");
}

// The inputs BV to CW are declared here for every program, then one variable for each checked row,
// sized by its byte count. A result name used by two rows would therefore be declared twice.
std::string Declarations(const std::vector<Row>& rows) {
  std::string text = "DIM BV AS BYTE\nDIM AV AS BYTE\nDIM CN AS BYTE\nDIM WV AS WORD\nDIM CW AS WORD\n";
  for (const Row& r : rows) {
    // DX is both source and destination of its row and is also written by a set-up row, so
    // RunProgram declares it with the other DWORD inputs.
    if (!r.result || std::string(r.result) == "DX") continue;
    text += std::string("DIM ") + r.result + (r.bytes == 1 ? " AS BYTE\n" : r.bytes == 2 ? " AS WORD\n" : " AS DWORD\n");
  }
  return text;
}

// The wide flag must be set when the rows use DV, DV2, CD or DX, since Declarations does not
// declare them. A failed assertion here ends this program only; the calling test goes on to its
// next one.
void RunProgram(const std::string& device, const std::vector<Row>& rows, bool wide) {
  std::string source = Header(device) + Declarations(rows);
  if (wide) source += "DIM DV AS DWORD\nDIM DV2 AS DWORD\nDIM CD AS DWORD\nDIM DX AS DWORD\n";
  for (const Row& r : rows) source += std::string(r.line) + "\n";
  // Reaching FINISH shows that every statement has run, so the label has to stay after the last
  // row.
  source += "FINISH:\nEND\n";
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 2000000);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
  for (const Row& r : rows) {
    if (!r.result) continue;
    // Reads as many bytes as the variable was declared with; a wider read would take in
    // neighbouring RAM, a narrower one would miss wrong high bytes.
    const std::uint32_t got = r.bytes == 1 ? run.Byte(r.result) : r.bytes == 2 ? run.Word(r.result) : run.Dword(r.result);
    EXPECT_EQ(got, r.expected) << device << ": " << r.line;
  }
}

class ShiftPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(ShiftPrograms, ResultsInRam) {
  const std::string device = GetParam();
  const bool wide = rig::DeviceCore(device) != 12;
  // The input rows come first in each program because later rows read BV, AV, WV and CW without
  // setting them.
  std::vector<Row> rows(std::begin(kInputs), std::end(kInputs));
  // The 12-bit devices' RAM holds the results of a third at a time.
  const std::size_t half = std::size(kConstantCounts) / 2;
  for (std::size_t part = 0; part < 2; ++part) {
    rows.insert(rows.end(), std::begin(kConstantCounts) + (part ? half : 0),
                part ? std::end(kConstantCounts) : std::begin(kConstantCounts) + half);
    // Wide devices only collect rows in this loop: both halves pile up and run later with the
    // remaining tables. On a 12-bit core each half of ten rows runs at once.
    if (wide) continue;
    RunProgram(device, rows, false);
    // Dropping the rows already run frees their result variables; the inputs go back in because
    // the next program starts from fresh RAM.
    rows.assign(std::begin(kInputs), std::end(kInputs));
  }
  rows.insert(rows.end(), std::begin(kVariableCounts), std::end(kVariableCounts));
  // These rows follow ones that leave CN at 255, so they set it again before using it. Right
  // shifts bring in zeros: $80000001 >> 1 is $40000000, without a copy of the top bit. Narrow
  // destinations keep the low part: $12345678 >> 12 is $12345, stored as $2345 in a WORD and $45
  // in a BYTE.
  if (wide) rows.insert(rows.end(), std::begin(kWide), std::end(kWide));
  RunProgram(device, rows, wide);
}

// The device name becomes the suffix of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Devices, ShiftPrograms, ::testing::ValuesIn(rig::kCompiledProgramDevices),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
