// The compiler's own layout of assembler text against gpasm's: texts that use
// what the compiler's outputs and the program's own assembler use (data
// directives, the selection directives, macros with parameters, local labels
// and EXITM, conditional assembly on labels not yet placed, #define (also
// over a line written the same before it), CBLOCK, WHILE, ORG on `$`), each
// assembled by gpasm and laid out by the compiler; every label and every
// program word must agree. Text the layout does not model is named, never
// guessed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "emit/AssembledLayout.h"
#include "emit/SourceLayout.h"
#include "platform/Assembler.h"
#include "platform/Files.h"
#include "tests/rig/Rig.h"
#include "tests/support/OwnLayout.h"

namespace {

struct Case {
  const char* name;
  const char* device;
  int core;
  std::uint32_t words;  // program memory in words
  std::string body;     // after the device's LIST and header
};

std::string Header(const Case& c) {
  std::string lower = c.device;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return " LIST p=" + std::string(c.device) + ", r = DEC\n #include <p" + lower + ".inc>\n";
}

// Text of both 12- and 14-bit cores: data, selections, macros, conditions.
const char* const kCommon = R"(
ram_bank = 0
shadow equ 0x30
pick macro dest, value
 local skip
 if (dest > $)
 movlw value
 else
 movlw value + 1
 endif
 btfss STATUS, Z
 goto skip
 call dest
skip
 endm
tail macro count
 if count == 0
 exitm
 endif
 nop
 endm
#define LED first,1
 CBLOCK 0x20
 first, second:2, third
 ENDC
 org 0
 goto start
 org 4
table addwf PCL, F
 dt "ab", 1, 'c'
 db 1, 2, 3
 dw 0x123, "xy"
 data 'q', 7
 da "abc"
 fill 0x55, 3
 res 2
start
 pick later, 5
 pick start, 6
 tail 0
 tail 1
 bsf LED
 bcf first, 3
 movf shadow, W
#define shadow third
 movf shadow, W
#undefine shadow
 movf shadow, W
 movf second + 1, W
 movfw third
 tstf third
 skpz
 clrw
 negf first, F
 addcf second, W
 bz start
 bnz later
counter = 3
 while counter > 0
 incf first, F
counter -= 1
 endw
 pagesel far
 call far
 banksel second
 clrf second
 lgoto far
 org (($ + 255) & 65280)
later
 if ($ >> 8) != (($ + 20) >> 8)
 nop
 endif
 goto $ + 2
 goto $ - 1
 retlw high later
 retlw low later
 org 0x210
far
 retlw 0
 END
)";

const char* const kCore16 = R"(
value = 3
twice macro reg
 local back
back
 incf reg, F
 bnz back
 endm
 org 0
 goto start
 org 8
table db 1, 2, 3
 db "abc"
 dw 0x1234, "xyz"
 data 1, 2
 dt 5, "ab"
 fill 0x1234, 4
 res 2
start
 movff 0x10, 0x20
 lfsr 0, 0x100
 twice 0x30
 rcall near
 bra near
 bz near
 tblrd*+
 tblrd *-
 clrw
 skpnz
 if value == 3
 call far
 else
 rcall far
 endif
near
 return
 org 0x2000
far
 org $ + 10
 retlw 0
 END
)";

class SourceLayoutText : public ::testing::TestWithParam<Case> {};

TEST_P(SourceLayoutText, EveryLabelAndWordAsGpasmPlacesThem) {
  const Case& c = GetParam();
  rig::TempDir dir;
  const rig::Assembly assembly = rig::AssembleText(dir, "TEXT.ASM", Header(c) + c.body);
  ASSERT_TRUE(assembly.Clean()) << assembly.ErrorText();
  const support::OwnLayoutCheck check = support::CheckOwnLayout(dir.File("TEXT.ASM"), c.core, c.words);
  ASSERT_TRUE(check.modelled) << check.problem;
  EXPECT_GT(check.labels, 10u);
  for (const std::string& difference : check.differences) ADD_FAILURE() << difference;
}

INSTANTIATE_TEST_SUITE_P(Devices, SourceLayoutText,
                         ::testing::Values(Case{"F877A", "16F877A", 14, 8192, kCommon},
                                           Case{"F873A", "16F873A", 14, 4096, kCommon},
                                           Case{"F84", "16F84", 14, 1024, kCommon},
                                           Case{"F509", "12F509", 12, 1024, kCommon},
                                           Case{"F57", "16F57", 12, 2048, kCommon},
                                           Case{"F452", "18F452", 16, 16384, kCore16}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 16-bit branches the assembler refuses for their reach are those the
// layout finds beyond it: each branch of the text is a marked transfer.
TEST(SourceLayout, BranchesBeyondTheirReachAsTheAssemblerRefusesThem) {
  std::string text = " LIST p=18F452, r = DEC\n #include <p18f452.inc>\n org 0\n";
  // Branches back and ahead across 100 to 2100 words.
  for (int gap = 100; gap <= 2100; gap += 250) {
    const std::string n = std::to_string(gap);
    text += "b" + n + "\n bz f" + n + "\n bra f" + n + "\n rcall b" + n + "\n bnc b" + n + "\n fill 0, " +
            std::to_string(gap * 2) + "\nf" + n + "\n bra b" + n + "\n";
  }
  text += " END\n";
  rig::TempDir dir;
  const std::string path = dir.Write("REACH.ASM", text);
  const rig::Assembly assembly = rig::AssembleFile(path);
  ASSERT_FALSE(assembly.errorLines.empty());
  // Every branch line is a mark of its own.
  const TextList lines = platform::SplitTextLines(text);
  std::vector<MarkedLine> marked;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(" b", 0) == 0 || lines[i].rfind(" rcall", 0) == 0)
      marked.push_back({static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(marked.size()), true});
  SourceLayoutSettings settings;
  settings.core = 16;
  settings.codeWords = 16384;
  settings.includeFolders = {dir.Path()};
  for (const std::string& folder : platform::AssemblerHeaderFolders()) settings.includeFolders.push_back(folder);
  SourceLayout own(settings);
  AssembledLayout mine;
  ASSERT_TRUE(own.Lay(lines, marked, marked.size(), mine)) << own.Problem();
  const auto read = [&](const std::string& p) { return platform::ReadWholeFile(p).value_or(""); };
  const std::string cod = read(assembly.codPath), listing = read(assembly.lstPath), errors = read(assembly.errPath);
  const AssembledLayout gpasm =
      ReadAssembledLayout({cod, listing, "", errors, "REACH.ASM"}, marked, marked.size(), 16384, 0xFFFF);
  std::size_t refused = 0;
  for (std::size_t n = 0; n < marked.size(); ++n) {
    EXPECT_EQ(mine.marks[n].refused, gpasm.marks[n].refused) << "branch on line " << marked[n].line;
    EXPECT_EQ(mine.marks[n].transfer, gpasm.marks[n].transfer) << "branch on line " << marked[n].line;
    refused += gpasm.marks[n].refused ? 1 : 0;
  }
  EXPECT_GT(refused, 5u);
  EXPECT_LT(refused, marked.size() - 5);
}

// Text the layout does not model leaves it without one, naming the line.
TEST(SourceLayout, TextItDoesNotModelIsNamed) {
  const struct {
    const char* line;
    const char* named;
  } kCases[] = {
      {" code", "'code'"},
      {" udata", "'udata'"},
      {" frobnicate 3", "'frobnicate'"},
      {" org undefined_yet\nundefined_yet", "ORG"},
      {" fill 0, later\nlater", "FILL"},
      {"x = 1 ? 2 : 3", "expression"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    SourceLayoutSettings settings;
    settings.core = 14;
    settings.codeWords = 8192;
    SourceLayout own(settings);
    AssembledLayout layout;
    const TextList text = {" org 0", " nop", c.line, " END"};
    ASSERT_FALSE(own.Lay(text, {}, 0, layout));
    EXPECT_NE(own.Problem().find("line 3"), std::string::npos) << own.Problem();
    EXPECT_NE(own.Problem().find(c.named), std::string::npos) << own.Problem();
  }
}

// The layout read in one pass against the same text read in gpasm's two:
// what the one pass can vouch for (names read ahead in instructions, IFs
// reading ahead whose branches take as many words, as the forms of the page
// selection and the library's macros write them) is read once; what it
// cannot (an IF of branches of other lengths, IFDEF of a name defined later,
// an EQU or a variable read ahead, a label in an IF that reads ahead, such
// an IF in a WHILE block) is read twice. Either way nothing differs, marks
// included: each Goto, Call and page selection of the texts is a mark, the
// selection words of its own.
TEST(SourceLayout, OnePassGivesWhatTwoGive) {
  const struct {
    const char* name;
    int core;
    std::uint32_t words;
    bool onePass;
    const char* text;
  } kCases[] = {
      {"names read ahead", 14, 8192, true, R"(
 org 0
start
 pagesel later
 goto later
 if (start >= 1) && (start <= $) && ((start & 6144) == 0)
 clrf 10
 else
 pagesel start
 endif
 call start
 movlw low later
 movlw high (later + 2)
 goto $ + 1
 call later2
 org 0x800
later
 if (later >= 1) && (later <= $) && ((later & 6144) == 0)
 clrf 10
 else
 pagesel later
 endif
 goto later
later2
 return
 END
)"},
      {"page bits read ahead", 12, 1024, true, R"(
 org 0
first
 if ((far & 512) == 0)
 bcf 3,5
 else
 bsf 3,5
 endif
 goto far
 if (far >= 1) && (far <= $) && ((far & 1536) == 0)
 clrf 3
 else
 if ((far & 512) == 0)
 bcf 3,5
 else
 bsf 3,5
 endif
 endif
 call far
 if (first >= 1) && (first <= $) && ((first & 1536) == 0)
 clrf 3
 else
 if ((first & 512) == 0)
 bcf 3,5
 else
 bsf 3,5
 endif
 endif
 goto first
 org 0x200
far
 if (near >= 1) && (near <= $) && ((near & 1536) == 0)
 clrf 3
 elif ((near & 512) == 0)
 bcf 3,5
 else
 bsf 3,5
 endif
 goto near
near
 retlw 0
 END
)"},
      {"branches of other lengths", 14, 8192, false, R"(
 org 0
 goto later
later
 nop
 if (limit > 5)
 nop
 nop
 endif
limit equ 9
 END
)"},
      {"IFDEF of a later name", 14, 8192, false, R"(
 nop
 ifdef defined_later
 nop
 endif
 goto there
there
defined_later equ 3
 END
)"},
      {"a variable read ahead", 14, 8192, false, R"(
v = 1
 goto later + v
v = 2
later
 nop
 nop
 END
)"},
      {"an EQU read ahead", 14, 8192, false, R"(
x equ later + 1
 movlw x
later
 nop
 END
)"},
      {"a label in an IF read ahead", 14, 8192, false, R"(
 goto later
 if (later > 0)
inside
 nop
 else
 nop
 endif
later
 nop
 END
)"},
      {"a macro's IF read ahead", 14, 8192, true, R"(
jump macro dest
 if (dest > $)
 nop
 else
 clrw
 endif
 goto dest
 endm
 jump later
 jump later
later
 jump later
 nop
 END
)"},
      {"a macro's IF of other lengths", 14, 8192, false, R"(
jump macro dest
 if (dest > $)
 nop
 endif
 goto dest
 endm
 jump later
later
 nop
 END
)"},
      {"a WHILE's IF read ahead", 14, 8192, false, R"(
n = 2
 while n > 0
 if (later > 0)
 nop
 else
 clrw
 endif
n = n - 1
 endw
later
 nop
 END
)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const TextList text = platform::SplitTextLines(c.text);
    // Every Goto and Call a mark of its own, with the selection lines before it.
    std::vector<MarkedLine> marked;
    std::vector<std::uint32_t> selection;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::string& line = text[i];
      const auto line1 = static_cast<std::uint32_t>(i + 1);
      if (line.rfind(" goto", 0) == 0 || line.rfind(" call", 0) == 0) {
        const auto mark = static_cast<std::uint32_t>(marked.size());
        for (std::uint32_t s : selection) marked.push_back({s, mark, false});
        marked.push_back({line1, mark, true});
        selection.clear();
        std::sort(marked.begin(), marked.end(), [](const MarkedLine& a, const MarkedLine& b) { return a.line < b.line; });
      } else if (line.rfind(" b", 0) == 0 || line.rfind(" clrf", 0) == 0 || line.rfind(" pagesel", 0) == 0) {
        selection.push_back(line1);
      }
    }
    std::size_t marks = 0;
    for (const MarkedLine& m : marked) marks = std::max<std::size_t>(marks, m.mark + 1);
    SourceLayoutSettings settings;
    settings.core = c.core;
    settings.codeWords = c.words;
    settings.machineWords = true;
    SourceLayout one(settings);
    settings.onePass = false;
    SourceLayout two(settings);
    AssembledLayout once, twice;
    const bool laidOnce = one.Lay(text, marked, marks, once);
    const bool laidTwice = two.Lay(text, marked, marks, twice);
    EXPECT_EQ(laidOnce, laidTwice) << one.Problem() << " / " << two.Problem();
    EXPECT_EQ(one.Problem(), two.Problem());
    EXPECT_EQ(one.LaidInOnePass(), c.onePass);
    EXPECT_FALSE(two.LaidInOnePass());
    for (const std::string& d : support::LayoutDifferences(once, twice)) ADD_FAILURE() << d;
    if (laidOnce) EXPECT_FALSE(once.symbols.empty());
  }
}

}  // namespace
