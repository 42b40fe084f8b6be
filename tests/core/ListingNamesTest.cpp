// The source lines' names in the listing: each name the compiler adds must
// carry the address the assembler itself gives the line, and a line whose
// address the listing does not show for certain gets no name at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "core/ListingNames.h"
#include "platform/Files.h"
#include "tests/rig/Rig.h"
#include "tests/support/ProgramText.h"
#include "tests/support/TestNames.h"

namespace {

// A program with blocks, jumps, calls and library routines.
const char* const kProgram =
    "DIM A AS BYTE\n"
    "DIM W AS WORD\n"
    "Top:\n"
    "FOR A = 1 TO 5\n"
    "  W = W * 3 + A\n"
    "  IF A = 3 THEN\n"
    "    GOSUB Sub\n"
    "  ELSE\n"
    "    W = W / 7\n"
    "  ENDIF\n"
    "NEXT A\n"
    "WHILE A > 0\n"
    "  DEC A\n"
    "WEND\n"
    "A = 1\n"
    "END\n"
    "Sub:\n"
    "  W = W + 1\n"
    "  RETURN\n";

struct Named {
  std::string name;
  std::string text;  // the BASIC text of the remark
};

// The remarks of an .ASM: each line's name and its BASIC text.
std::vector<Named> Remarks(const std::vector<std::string>& asmLines) {
  static const std::regex remark(R"(; (L\d+_F\d+) in \[[^\]]*\] (.*))");
  std::vector<Named> out;
  std::smatch m;
  for (const std::string& line : asmLines)
    if (std::regex_match(line, m, remark)) out.push_back({m[1], m[2]});
  return out;
}

struct DeviceCase {
  const char* device;
  // The lines whose code begins with a macro call the listing does not show
  // the address of, which therefore keep no name (none of this program's:
  // the 12-bit core's GOSUB has a label before its macro).
  std::vector<std::string> unnamed;
};

class ListingNamesOnDevice : public testing::TestWithParam<DeviceCase> {};

TEST_P(ListingNamesOnDevice, NamesCarryTheAssemblersAddresses) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", GetParam().device, kProgram);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const std::vector<std::string> asmLines = FileLines(dir.File("PROG.ASM"));
  const std::vector<Named> remarks = Remarks(asmLines);
  ASSERT_GE(remarks.size(), 14u);

  // The assembler's own answer: the same .ASM with each remark a label.
  std::string labelled;
  for (const std::string& line : asmLines) {
    if (IsSourceLineRemark(line)) {
      const std::size_t end = line.find(' ', 2);
      labelled += line.substr(2, end - 2) + " equ $ ; " + line.substr(end + 1) + "\n";
    } else {
      labelled += line + "\n";
    }
  }
  rig::TempDir oracleDir;
  platform::WriteWholeFile(oracleDir.File("PROG.QMZ"), platform::ReadWholeFile(dir.File("PROG.QMZ")).value_or(""));
  std::string text = labelled;
  for (std::size_t at; (at = text.find(dir.File("PROG.QMZ"))) != std::string::npos;)
    text.replace(at, dir.File("PROG.QMZ").size(), oracleDir.File("PROG.QMZ"));
  rig::Assembly oracle = rig::AssembleText(oracleDir, "PROG.ASM", text);
  ASSERT_TRUE(oracle.Clean()) << oracle.ErrorText();

  std::size_t kept = 0;
  for (const Named& r : remarks) {
    const auto ours = c.assembly.symbols.Find(r.name);
    const std::vector<std::string>& unnamed = GetParam().unnamed;
    if (std::find(unnamed.begin(), unnamed.end(), r.text) != unnamed.end()) {
      EXPECT_FALSE(ours.has_value()) << r.name << " " << r.text;
      continue;
    }
    ASSERT_TRUE(ours.has_value()) << r.name << " " << r.text;
    EXPECT_EQ(*ours, oracle.symbols.Value(r.name)) << r.name << " " << r.text;
    ++kept;
  }
  EXPECT_EQ(kept + GetParam().unnamed.size(), remarks.size());

  // The listing shows each named remark with its address, as an EQU line.
  const std::string listing = platform::ReadWholeFile(dir.File("PROG.lst")).value_or("");
  const std::string& first = remarks.front().name;
  char value[16];
  std::snprintf(value, sizeof value, "%08X", static_cast<unsigned>(oracle.symbols.Value(first)));
  EXPECT_NE(listing.find(std::string("  ") + value), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cores, ListingNamesOnDevice,
                         testing::Values(DeviceCase{"16F877A", {}}, DeviceCase{"18F452", {}},
                                         DeviceCase{"12F509", {}}),
                         support::DeviceName{});

// The listing rewrite itself: a heading between a remark and its code, a
// value line, a skipped line, the table's order and its last row.
TEST(ListingNames, FillsTheValueColumnAndTheTableInOrder) {
  const std::string before =
      "LOC    OBJECT CODE    LINE  SOURCE TEXT\n"
      "  VALUE\n"
      "\n"
      "                      00010 ; L3_F1 in [P.BAS] A = 1\n"
      "  00000000            00011 ram_bank = 0\n"
      "                      00012 ; a comment\n"
      "\fgpasm-1.4.0 heading\n"
      "\n"
      "\n"
      "LOC    OBJECT CODE    LINE  SOURCE TEXT\n"
      "  VALUE\n"
      "\n"
      "0012   3001           00013         Movlw 1\n"
      "                      00014 ; L4_F1 in [P.BAS] ELSE\n"
      "                      00015 ; L5_F1 in [P.BAS] B = 2\n"
      "0013                  00016 bc@LL1\n"
      "                      00017 ; L6_F1 in [P.BAS] @ mine\n"
      "                      00018         mine\n"
      "0016   0008           00019         Return\n"
      "                      00020 ; L7_F1 in [P.BAS] @ org 40\n"
      "0028                  00021         org 40\n"
      "0028   0000           00022         nop\n"
      "                      00023 ; L70_F1 in [P.BAS] END\n"
      "0029   2829           00024         Goto $\n"
      "\f\n"
      "SYMBOL TABLE\n"
      "  LABEL                             VALUE\n"
      "\n"
      "A                                 00000020\n"
      "L5                                00000001\n"
      "Z                                 00000003\n"
      "\n"
      "\n"
      "MEMORY USAGE MAP ('X' = Used,  '-' = Unused)\n";
  const std::string after =
      "LOC    OBJECT CODE    LINE  SOURCE TEXT\n"
      "  VALUE\n"
      "\n"
      "  00000012            00010 ; L3_F1 in [P.BAS] A = 1\n"
      "  00000000            00011 ram_bank = 0\n"
      "                      00012 ; a comment\n"
      "\fgpasm-1.4.0 heading\n"
      "\n"
      "\n"
      "LOC    OBJECT CODE    LINE  SOURCE TEXT\n"
      "  VALUE\n"
      "\n"
      "0012   3001           00013         Movlw 1\n"
      "  00000013            00014 ; L4_F1 in [P.BAS] ELSE\n"
      "  00000013            00015 ; L5_F1 in [P.BAS] B = 2\n"
      "0013                  00016 bc@LL1\n"
      "                      00017 ; L6_F1 in [P.BAS] @ mine\n"
      "                      00018         mine\n"
      "0016   0008           00019         Return\n"
      "                      00020 ; L7_F1 in [P.BAS] @ org 40\n"
      "0028                  00021         org 40\n"
      "0028   0000           00022         nop\n"
      "  00000029            00023 ; L70_F1 in [P.BAS] END\n"
      "0029   2829           00024         Goto $\n"
      "\f\n"
      "SYMBOL TABLE\n"
      "  LABEL                             VALUE\n"
      "\n"
      "A                                 00000020\n"
      "L3_F1                             00000012\n"
      "L4_F1                             00000013\n"
      "L5                                00000001\n"
      "L5_F1                             00000013\n"
      "L70_F1                            00000029\n"
      "Z                                 00000003\n"
      "\n"
      "\n"
      "MEMORY USAGE MAP ('X' = Used,  '-' = Unused)\n";
  EXPECT_EQ(AddLineNamesToListing(before), after);
  // Nothing to name, or no symbol table: the listing stays as it is.
  EXPECT_EQ(AddLineNamesToListing(after.substr(0, after.find("SYMBOL TABLE"))),
            after.substr(0, after.find("SYMBOL TABLE")));
  const std::string plain = "0012   3001           00013         Movlw 1\nSYMBOL TABLE\n  LABEL   VALUE\n\nA   1\n";
  EXPECT_EQ(AddLineNamesToListing(plain), plain);
}

// The last source line a listing shows, passing over the page headings and
// blank lines before its symbol table; lines of six-digit locations (the
// 16-bit core) and line numbers of more than five digits too.
TEST(ListingNames, TheLastListedSourceLineComesBeforeTheSymbolTable) {
  const std::string listing =
      "gpasm-1.4.0 #1107 (Jan  1 2021) /tmp/P.ASM   12-17-2026  23:32:17        PAGE  1\n"
      "\n\nLOC    OBJECT CODE    LINE  SOURCE TEXT\n  VALUE\n\n"
      "000112 0E05           00027         Movlw 5\n"
      "                      123456         END\n"
      "\fgpasm-1.4.0 #1107 (Jan  1 2021) /tmp/P.ASM   12-17-2026  23:32:17        PAGE  2\n"
      "\n\nSYMBOL TABLE\n  LABEL                             VALUE\n\n"
      "A                                 00000020\n";
  const std::optional<ListedSourceLine> last = LastListedSourceLine(listing);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->number, 123456u);
  EXPECT_EQ(last->text, "        END");
  const std::string before_end = listing.substr(0, listing.find("                      123456"));
  const std::optional<ListedSourceLine> cut = LastListedSourceLine(before_end);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->number, 27u);
  EXPECT_EQ(cut->text, "        Movlw 5");
  EXPECT_FALSE(LastListedSourceLine("LOC    OBJECT CODE    LINE  SOURCE TEXT\nSYMBOL TABLE\n").has_value());
}

} // namespace
