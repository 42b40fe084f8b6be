// The sine and cosine blocks of the 14- and 16-bit libraries as written:
// their lines, where they stand (first after the vectors) and their disabled
// forms. What they compute is proved in gpsim by the SIN and COS programs
// (tests/expressions/FloatFunctionProgramsTest.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "library/Library_14.h"
#include "library/Library_16.h"
#include "tests/support/LibrarySim.h"
#include "tests/support/LibrarySim16.h"

namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines from the one equal to `first`, `count` of them.
std::vector<std::string> From(const std::vector<std::string>& lines, const std::string& first, std::size_t count) {
  auto at = std::find(lines.begin(), lines.end(), first);
  if (at == lines.end()) return {};
  return {at, at + static_cast<std::ptrdiff_t>(std::min<std::size_t>(count, lines.end() - at))};
}

// The disabled forms, the same on both cores: COS's symbol alone, or COS
// jumping to the program's own sin.
struct DisabledCase {
  bool disableCos, disableSin;
  std::vector<std::string> present, absent;
};

// The written libraries assemble with a program after them that calls the
// routines and defines what the library leaves to it (`own`: a routine the
// program supplies itself).
void ExpectAssembles14(const std::string& folder, const std::string& own = "") {
  const rig::Assembly built = AssembleWithLibrary(folder, "\tcall cos\n" + own + "stop_here\n\tgoto stop_here");
  EXPECT_TRUE(built.Clean()) << built.ErrorText();
}

void ExpectAssembles16(const rig::TempDir& dir, const std::string& own = "") {
  const rig::Assembly built = AssembleWithLibrary16(dir, "\tcall cos\n" + own + "stop_here\n\tbra stop_here");
  EXPECT_TRUE(built.Clean()) << built.ErrorText();
}

TEST(LibrarySineText, FourteenBitBlock) {
  rig::TempDir folder;
  LibraryContext ctx = MakeContext14(Device14("16F877A"), folder.Path());
  ctx.requests.Request("cos");
  WriteLibrary14Bit(ctx);
  const std::string zq0 = std::to_string(ctx.Address("ZQ0"));
  const auto lines = Lines(ctx.libraryPath);
  const std::vector<std::string> expected = {
      "cos\taddlw 64", "sin movwf " + zq0, "sin@a andlw 127", "\tbtfsc " + zq0 + ",6", "\tsublw 128",
      "\tcall si@g", "\tbtfsc " + zq0 + ",7", "\tsublw 0", "\tmovwf " + zq0, "\treturn", "si@g clrf 10",
      "\taddwf 2,f", "\tdt 0,3,6,9,12,16,19,22,25,28,31", "\tdt 34,37,40,43,46,49,51,54,57,60",
      "\tdt 63,65,68,71,73,76,78,81,83,85", "\tdt 88,90,92,94,96,98,100,102,104",
      "\tdt 106,107,109,111,112,113,115,116,117", "\tdt 118,120,121,122,122,123,124,125",
      "\tdt 125,126,126,126,127,127,127,127"};
  EXPECT_EQ(From(lines, "cos\taddlw 64", expected.size()), expected);
  ExpectAssembles14(folder.Path());
}

TEST(LibrarySineText, SixteenBitBlock) {
  rig::TempDir dir;
  LibraryContext ctx = MakeContext16(dir);
  ctx.requests.Request("cos");
  ASSERT_TRUE(WriteLibrary16Bit(ctx));
  const std::string zq0 = std::to_string(ctx.Address("ZQ0"));
  const auto lines = Lines(ctx.libraryPath);
  const std::vector<std::string> expected = {
      "cos addlw 64", "sin movwf " + zq0, "sin@ andlw 127", "\tbtfsc " + zq0 + ",6", "\tsublw 128",
      "\tclrf 4088", "\tclrf 4087", "\taddlw si@g", "\tmovwf 4086", "\ttblrd *", "\tmovfw 4085",
      "\tbtfsc " + zq0 + ",7", "\tsublw 0", "\treturn", "si@g db 0,3,6,9,12,16,19,22",
      "\tdb 25,28,31,34,37,40,43,46", "\tdb 49,51,54,57,60,63,65,68", "\tdb 71,73,76,78,81,83,85,88",
      "\tdb 90,92,94,96,98,100,102,104", "\tdb 106,107,109,111,112,113,115,116",
      "\tdb 117,118,120,121,122,122,123,124", "\tdb 125,125,126,126,126,127,127,127", "\tdb 127"};
  EXPECT_EQ(From(lines, "cos addlw 64", expected.size()), expected);
  ExpectAssembles16(dir);
}

TEST(LibrarySineText, DisabledForms) {
  const DisabledCase cases[] = {
      {true, false, {"COS#REQ = 1"}, {"sin@a andlw 127", "sin@ andlw 127"}},
      {false, true, {"SIN#REQ = 1"}, {"sin@a andlw 127", "sin@ andlw 127"}},
  };
  for (const DisabledCase& c : cases) {
    rig::TempDir folder;
    LibraryContext ctx14 = MakeContext14(Device14("16F877A"), folder.Path());
    rig::TempDir dir;
    LibraryContext ctx16 = MakeContext16(dir);
    for (LibraryContext* ctx : {&ctx14, &ctx16}) {
      ctx->requests.Request("cos");
      if (c.disableCos) ctx->disables.Disable("COS");
      if (c.disableSin) ctx->disables.Disable("SIN");
    }
    WriteLibrary14Bit(ctx14);
    ASSERT_TRUE(WriteLibrary16Bit(ctx16));
    const auto lines14 = Lines(ctx14.libraryPath), lines16 = Lines(ctx16.libraryPath);
    for (const std::string& l : c.present) EXPECT_TRUE(Has(lines14, l) && Has(lines16, l)) << l;
    for (const std::string& l : c.absent) EXPECT_FALSE(Has(lines14, l) || Has(lines16, l)) << l;
    if (c.disableSin) {
      // cos would run on into whatever follows: it jumps to the program's sin.
      EXPECT_EQ(From(lines14, "cos\taddlw 64", 3),
                (std::vector<std::string>{"cos\taddlw 64", "\tgoto sin", "SIN#REQ = 1"}));
      EXPECT_EQ(From(lines16, "cos addlw 64", 3),
                (std::vector<std::string>{"cos addlw 64", "\tbra sin", "SIN#REQ = 1"}));
    } else {
      EXPECT_FALSE(Has(lines14, "cos\taddlw 64") || Has(lines16, "cos addlw 64"));
    }
    const std::string own = std::string(c.disableSin ? "sin\n\treturn\n" : "") + (c.disableCos ? "cos\n\treturn\n" : "");
    ExpectAssembles14(folder.Path(), own);
    ExpectAssembles16(dir, own);
  }
}

} // namespace
