// The reading of routines from assembler text (library/RoutineGraph.h): read
// and write sets through callees and jumps, and the calls that overwrite what
// their caller holds, on small texts of each core; among them the fault of
// out@dec32 through the text LCD's print planted again.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "library/RoutineGraph.h"

namespace {

using routines::HeldByteFault;
using routines::RamLayout;
using routines::RoutineGraph;

// RAM from 32 to 127 (bank 0 of a 14-bit device) and from 0 to 127 on the
// 16-bit core; the text names its bytes by equates.
RamLayout Layout(int core) {
  RamLayout layout;
  layout.ranges = {{core == 16 ? 0u : 32u, 127u}};
  return layout;
}

const char* const kEquates =
    "BPF = 32\nGEN4 = 35\nZQ0 = 37\nZQ0H = 38\nZQ2 = 41\nZQ2H = 42\nZQ3 = 43\nZQ3H = 44\nZQ7 = 47\n"
    "ZQ7H = 48\nZQ7HH = 49\nZQ7HHH = 50\n";

std::vector<std::string> Describe(const std::vector<HeldByteFault>& faults) {
  std::vector<std::string> out;
  for (const HeldByteFault& f : faults) out.push_back(f.caller + " " + f.callee + " " + f.byte);
  return out;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

// The digits of a DWORD held in ZQ3 across a call into the sink, which
// shifts its character through ZQ3: the fault that printed 10031 for
// 10000, as the library held it (dig@ts stands for bcd@32, its output
// ZQ3 read after each call of the sink).
const char* const kPlanted =
    "out@dec32\n"
    "\tcall dig@ts\n"
    "\tmovlw 10\n"
    "\tmovwf GEN4\n"
    "o@d32p\n"
    "\tswapf ZQ7HHH,w\n"
    "\tcall send@it\n"
    "\tdecf GEN4,f\n"
    "\tskpnz\n"
    "\treturn\n"
    "\tmovf ZQ3,w\n"
    "\tmovwf ZQ7HHH\n"
    "\tmovf ZQ2H,w\n"
    "\tmovwf ZQ3\n"
    "\tgoto o@d32p\n"
    "dig@ts movlw 1\n"
    "\tmovwf ZQ3\n"
    "\tmovwf ZQ2H\n"
    "\tmovwf ZQ7HHH\n"
    "\treturn\n"
    "send@it movwf ZQ0\n"
    "\tgoto ch@snd\n"
    "ch@snd btfsc BPF,7\n"
    "\tgoto print\n"
    "\treturn\n"
    "print movwf ZQ3H\n"
    "\tmovwf ZQ3\n"
    "\tswapf ZQ3,f\n"
    "\tbsf BPF,1\n"
    "\treturn\n";

TEST(RoutineGraph, CallThatOverwritesAHeldByteIsNamed) {
  const RoutineGraph g(std::string(kEquates) + kPlanted, 14, Layout(14));
  EXPECT_TRUE(g.Problems().empty()) << Joined(g.Problems());
  // send@it's writes reach print through the jumps: ZQ3 among them.
  EXPECT_EQ(Joined(g.Names(g.Writes("send@it"))), "BPF,1 ZQ0 ZQ3 ZQ3H");
  EXPECT_EQ(Joined(g.Calls("out@dec32")), "dig@ts send@it");
  EXPECT_EQ(Joined(g.JumpsInto("send@it")), "");
  const std::vector<HeldByteFault> faults = g.HeldByteFaults({{"dig@ts", g.Writes("dig@ts")}});
  EXPECT_EQ(Joined(Describe(faults)), "out@dec32 send@it ZQ3");
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].where, "line 19");
  // Declared as send@it's output, ZQ3 is the caller's to read after it.
  EXPECT_TRUE(g.HeldByteFaults({{"dig@ts", g.Writes("dig@ts")}, {"SEND@IT", {{43, 0xFF}}}}).empty());
}

// What a routine takes from the code before it: bytes it (or a callee) may
// read before writing them. out@dec32 writes its counter GEN4 first and
// takes ZQ3 from dig@ts; print's state bit BPF,7 and ch@snd's character
// come from before it; from the text's first instruction too.
TEST(RoutineGraph, ReadFirstNamesWhatARoutineTakesFromBefore) {
  const RoutineGraph g(std::string(kEquates) + kPlanted, 14, Layout(14));
  EXPECT_EQ(Joined(g.Names(g.ReadFirst("out@dec32"))), "BPF,7");
  EXPECT_EQ(Joined(g.Names(g.ReadFirst("o@d32p"))), "BPF,7 GEN4 ZQ2H ZQ3 ZQ7HHH");
  EXPECT_EQ(Joined(g.Names(g.ReadFirst("dig@ts"))), "");
  EXPECT_EQ(Joined(g.Names(g.ReadFirst("print"))), "");
  EXPECT_EQ(Joined(g.Names(g.ReadFirstAtStart())), "BPF,7");
  EXPECT_TRUE(g.ReadFirst("no@such").empty());
}

// A byte a callee only writes for its own state (print's BPF,1) is no
// caller's: the caller neither wrote it nor reads it itself. A byte the
// caller reads after one callee wrote it and another may change is held.
TEST(RoutineGraph, HeldMeansWrittenBeforeAndReadAfter) {
  const std::string text = std::string(kEquates) +
                           "caller call lcd\n\tcall lcd\n\tcall make\n\tcall lcd\n\tmovf ZQ2,w\n\treturn\n"
                           "lcd btfss BPF,1\n\tbsf BPF,1\n\tclrf ZQ2\n\treturn\n"
                           "make movlw 5\n\tmovwf ZQ2\n\treturn\n";
  const RoutineGraph g(text, 14, Layout(14));
  EXPECT_EQ(Joined(Describe(g.HeldByteFaults())), "caller lcd ZQ2");
  EXPECT_EQ(Joined(g.Names(g.Reads("caller"))), "BPF,1 ZQ2");
}

// Bits are told apart: a flag a callee keeps in bit 3 of a byte whose bit 1
// its caller holds is no overlap.
TEST(RoutineGraph, BitsOfOneByteAreApart) {
  const std::string text = std::string(kEquates) +
                           "caller bsf BPF,1\n\tcall flag\n\tbtfsc BPF,1\n\tincf ZQ0,f\n\treturn\n"
                           "flag bcf BPF,3\n\treturn\n"
                           "caller2 bsf BPF,3\n\tcall flag\n\tbtfsc BPF,3\n\tincf ZQ0,f\n\treturn\n";
  const RoutineGraph g(text, 14, Layout(14));
  EXPECT_EQ(Joined(Describe(g.HeldByteFaults())), "caller2 flag BPF,3");
}

// Through callees: what a callee's callee writes is the callee's.
TEST(RoutineGraph, WritesAreTransitive) {
  const std::string text = std::string(kEquates) +
                           "top movwf ZQ7\n\tcall mid\n\tmovf ZQ7,w\n\treturn\n"
                           "mid call low\n\treturn\n"
                           "low clrf ZQ7\n\treturn\n";
  const RoutineGraph g(text, 14, Layout(14));
  EXPECT_EQ(Joined(g.Names(g.Writes("mid"))), "ZQ7");
  EXPECT_TRUE(g.Names(g.OwnWrites("mid")).empty());
  EXPECT_EQ(Joined(Describe(g.HeldByteFaults())), "top mid ZQ7");
  EXPECT_FALSE(g.Recursive("mid"));
}

// A byte the callee saves and puts back before it returns is no change; a
// write on a way that never returns (a jump out of the text) neither.
TEST(RoutineGraph, SavedAndRestoredBytesAndWaysOutAreNoChange) {
  const std::string text = std::string(kEquates) +
                           "top movwf ZQ2\n\tcall keep\n\tcall gone\n\tmovf ZQ2,w\n\treturn\n"
                           "keep movf ZQ2,w\n\tmovwf ZQ3H\n\tclrf ZQ2\n\tmovf ZQ3H,w\n\tmovwf ZQ2\n\treturn\n"
                           "gone btfsc ZQ0,0\n\treturn\n\tclrf ZQ2\n\tgoto elsewhere\n";
  const RoutineGraph g(text, 14, Layout(14));
  EXPECT_EQ(Joined(g.Names(g.Writes("keep"))), "ZQ3H");
  EXPECT_EQ(Joined(g.Names(g.OwnWrites("keep"))), "ZQ2 ZQ3H");
  EXPECT_TRUE(g.Names(g.Writes("gone")).empty());
  EXPECT_EQ(Joined(g.Unresolved("gone")), "elsewhere");
  EXPECT_TRUE(g.HeldByteFaults().empty());
}

// movf REG,f only tests the byte: a routine that tests what its caller
// holds that way leaves it as it was, whatever else it writes (the number
// readers' ch@rcv testing the receive routine's code in RPFH, then jumping
// into SERIN, which writes a TRIS register through FSR0).
TEST(RoutineGraph, TestingAByteInPlaceIsNoChange) {
  const std::string text = std::string(kEquates) +
                           "top movwf ZQ2\n\tcall test\n\tmovf ZQ2,w\n\treturn\n"
                           "test movf ZQ2,f\n\tskpnz\n\treturn\n\tdecf ZQ2,w\n\tmovwf FSR\n\tclrf INDF\n\treturn\n"
                           "top2 movwf ZQ0\n\tcall test2\n\tmovf ZQ0,w\n\treturn\n"
                           "test2 movf ZQ0,f\n\tskpz\n\tincf ZQ0,f\n\treturn\n";
  const RoutineGraph g(text, 14, Layout(14));
  EXPECT_TRUE(g.Names(g.Writes("test")).empty());
  EXPECT_TRUE(g.Names(g.OwnWrites("test")).empty());
  EXPECT_EQ(Joined(Describe(g.HeldByteFaults())), "top2 test2 ZQ0");
}

// A bit the code sets or clears itself decides its skips: the command path
// of a display routine never takes the character path's jump out, which
// writes what the caller holds (the 12-bit print's lcd@cm and pr@g).
TEST(RoutineGraph, KnownBitsRuleWaysOut) {
  const std::string text = std::string(kEquates) +
                           "top movwf ZQ2\n\tbcf 6,3\n\tcall cmd\n\tmovf ZQ2,w\n\tretlw 0\n"
                           "cmd movlw 15\n\tandwf 6,f\n\tbtfss 6,3\n\tgoto short\n\tgoto digits\n"
                           "short retlw 0\n"
                           "digits clrf ZQ2\n\tretlw 0\n";
  const RoutineGraph g(text, 12, Layout(12));
  EXPECT_TRUE(g.Problems().empty()) << Joined(g.Problems());
  // Alone, cmd may write ZQ2; from top, where RS (6,3) is low, it does not.
  EXPECT_EQ(Joined(g.Names(g.Writes("cmd"))), "ZQ2");
  EXPECT_TRUE(g.HeldByteFaults().empty());
}

// Relative jumps in words (bytes on the 16-bit core, a two-word instruction
// counted whole, the second word of one run as a no-operation), skips, and a
// computed jump into a table of returns.
TEST(RoutineGraph, RelativeJumpsSkipsAndTables) {
  const std::string text14 = std::string(kEquates) +
                             "r14 btfsc ZQ0,0\n\tgoto $ + 3\n\tclrf ZQ2\n\treturn\n\tclrf ZQ3\n\treturn\n"
                             "t14 addwf 2,f\n\tretlw 1\n\tretlw 2\n"
                             "after clrf ZQ7\n\treturn\n";
  const RoutineGraph g14(text14, 14, Layout(14));
  EXPECT_TRUE(g14.Problems().empty()) << Joined(g14.Problems());
  EXPECT_EQ(Joined(g14.Names(g14.Writes("r14"))), "ZQ2 ZQ3");
  EXPECT_TRUE(g14.Names(g14.Writes("t14")).empty());
  const std::string text16 = std::string(kEquates) +
                             "r16 bra $ + 6\n\tclrf ZQ2\n\tcall far\n\tclrf ZQ3\n\treturn\n"
                             "far movff ZQ0,ZQ7\n\treturn\n";
  const RoutineGraph g16(text16, 16, Layout(16));
  EXPECT_TRUE(g16.Problems().empty()) << Joined(g16.Problems());
  // $ + 6 lands on the second word of the call: the call does not run.
  EXPECT_EQ(Joined(g16.Names(g16.Writes("r16"))), "ZQ3");
  EXPECT_EQ(Joined(g16.Names(g16.Reads("far"))), "ZQ0");
}

// Included files through the reader, #define, conditionals and macros (their
// words in any case, a comment after them, a definition inside another's
// ending with its own endm), and an included routine's ";outputs" line.
TEST(RoutineGraph, IncludesDefinesMacrosAndDeclaredOutputs) {
  const std::map<std::string, std::string> files = {
      {"PART.INC",
       "#define ACC ZQ3\n"
       " ifdef PART@REQ\n"
       "put macro reg\n\tmovwf reg\n\tendm\n"
       ";outputs part: ACC\n"
       "part put ACC\n\treturn\n"
       " else\n"
       "part clrf ZQ7\n\treturn\n"
       " endif\n"}};
  const auto reader = [&](const std::string& name) -> std::optional<std::string> {
    auto f = files.find(name);
    if (f == files.end()) return std::nullopt;
    return f->second;
  };
  const std::string text = std::string(kEquates) + "PART@REQ = 1\n #include \"PART.INC\"\n #include \"P16X.kqd\"\n"
                                                   "top call part\n\tmovf ZQ3,w\n\tmovwf ZQ2\n\tcall part\n"
                                                   "\tmovf ZQ3,w\n\taddwf ZQ2,w\n\treturn\n"
                                                   "PUT2 MACRO reg\n\tmovwf reg\n\tclrf reg + 1\n\tENDM ; done\n"
                                                   "Outer Macro\n\tmovwf ZQ0\nInner macro\n\tclrf ZQ7\n  Endm\n"
                                                   "\tmovwf ZQ3\n\tendm\n"
                                                   "top2 PUT2 ZQ2\n\tOuter\n\treturn\n";
  const RoutineGraph g(text, 14, Layout(14), reader);
  EXPECT_TRUE(g.Problems().empty()) << Joined(g.Problems());
  EXPECT_EQ(Joined(g.Names(g.Writes("part"))), "ZQ3");
  EXPECT_EQ(Joined(g.Names(g.Writes("top2"))), "ZQ0 ZQ2 ZQ2H");
  const auto declared = g.DeclaredOutputs();
  ASSERT_EQ(declared.count("part"), 1u);
  EXPECT_EQ(Joined(g.Names(declared.at("part"))), "ZQ3");
  EXPECT_TRUE(g.HeldByteFaults().empty());
}

// A write through a pointer: where the code set the pointer to a known
// address, that byte (the 14-bit IRP not followed: the byte 256 above it
// too); where it did not, any byte its caller holds, unless the layout says
// which buffer the routine walks. The delay below overwrites the loop
// counter its caller holds, as a planted fault in the serial delay did.
TEST(RoutineGraph, WritesThroughAPointer) {
  const std::string equates = std::string(kEquates) + "INDF = 0\nFSR = 4\nZQ1H = 40\n";
  // The bytes a routine names are the ones the reading follows (a byte no
  // instruction names is no byte any routine holds).
  const std::string caller = "send movlw 9\n\tmovwf ZQ1H\nloop call bit\n\tdecfsz ZQ1H,f\n\tgoto loop\n\treturn\n"
                             "use movf ZQ0,w\n\taddwf ZQ0H,w\n\taddwf ZQ7,w\n\taddwf ZQ7H,w\n\taddwf ZQ7HH,w\n"
                             "\taddwf ZQ7HHH,w\n\treturn\n";
  struct Case {
    const char* bit;     // the callee's text
    const char* faults;  // the calls that overwrite what their caller holds
    const char* writes;  // what the callee writes
  };
  const Case kCases[] = {
      {"bit movlw ZQ1H\n\tmovwf FSR\n\tclrf INDF\n\treturn\n", "send bit ZQ1H", "ZQ1H"},
      {"bit movlw ZQ0\n\tmovwf FSR\n\tclrf INDF\n\tincf FSR,f\n\tbsf INDF,2\n\treturn\n", "", "ZQ0 ZQ0H,2"},
      {"bit call point\n\tclrf INDF\n\treturn\npoint movlw ZQ1H\n\tmovwf FSR\n\treturn\n", "send bit ZQ1H", "ZQ1H"},
      // The pointer comes from the caller: any byte.
      {"bit movf GEN4,w\n\tmovwf FSR\n\tclrf INDF\n\treturn\n", "send bit ZQ1H", ""},
      // A loop over a buffer: the pointer is not known inside it.
      {"bit movlw ZQ7\n\tmovwf FSR\nb@l clrf INDF\n\tincf FSR,f\n\tbtfss FSR,2\n\tgoto b@l\n\treturn\n", "send bit ZQ1H",
       ""},
  };
  for (const Case& c : kCases) {
    const RoutineGraph g(equates + caller + c.bit, 14, Layout(14));
    EXPECT_TRUE(g.Problems().empty()) << Joined(g.Problems());
    EXPECT_EQ(Joined(Describe(g.HeldByteFaults())), c.faults) << c.bit;
    EXPECT_EQ(Joined(g.Names(g.Writes("bit"))), c.writes) << c.bit;
  }
  // The buffer the routine walks, declared (for the label the write stands
  // under): its bytes alone, or no RAM.
  RamLayout walks = Layout(14);
  walks.walks["b@l"] = {{47, 0xFF}, {48, 0xFF}, {49, 0xFF}, {50, 0xFF}};
  const std::string loop = kCases[4].bit;
  const RoutineGraph buffer(equates + caller + loop, 14, walks);
  EXPECT_EQ(Joined(Describe(buffer.HeldByteFaults())), "");
  EXPECT_EQ(Joined(buffer.Names(buffer.Writes("bit"))), "ZQ7 ZQ7H ZQ7HH ZQ7HHH");
  walks.walks["b@l"] = {{40, 0xFF}};
  EXPECT_EQ(Joined(Describe(RoutineGraph(equates + caller + loop, 14, walks).HeldByteFaults())), "send bit ZQ1H");
  walks.walks["bit"] = {};
  EXPECT_EQ(Joined(Describe(RoutineGraph(equates + caller + kCases[3].bit, 14, walks).HeldByteFaults())), "");

  // The 16-bit core: lfsr, POSTINC steps and PREINC.
  const std::string equates16 = std::string(kEquates) + "ZQ1 = 39\nZQ1H = 40\n";
  const std::string caller16 = "send movlw 9\n\tmovwf ZQ1H\nloop rcall bit\n\tdecfsz ZQ1H,f\n\tbra loop\n\treturn\n"
                               "use movf ZQ0,w\n\taddwf ZQ0H,w\n\taddwf ZQ1,w\n\taddwf ZQ7HH,w\n\taddwf ZQ7HHH,w\n\treturn\n";
  const Case kCases16[] = {
      {"bit lfsr 1,ZQ0\n\tclrf POSTINC1\n\tclrf INDF1\n\tsetf PREINC1\n\treturn\n", "", "ZQ0 ZQ0H ZQ1"},
      {"bit lfsr 0,ZQ7HHH\n\tclrf POSTDEC0\n\tclrf POSTDEC0\n\tmovlw 1\n\tmovwf FSR0L\n\tclrf PLUSW0\n\treturn\n",
       "send bit ZQ1H", "ZQ7HH ZQ7HHH"},
  };
  RamLayout layout16 = Layout(16);
  for (const auto& [name, address] : {std::pair{"INDF1", 0xFE7u}, {"POSTINC1", 0xFE6u}, {"PREINC1", 0xFE4u},
                                      {"POSTDEC0", 0xFEDu}, {"FSR0L", 0xFE9u}, {"PLUSW0", 0xFEBu}})
    layout16.names.emplace_back(name, address);
  for (const Case& c : kCases16) {
    const RoutineGraph g(equates16 + caller16 + c.bit, 16, layout16);
    EXPECT_TRUE(g.Problems().empty()) << Joined(g.Problems());
    EXPECT_EQ(Joined(Describe(g.HeldByteFaults())), c.faults) << c.bit;
    EXPECT_EQ(Joined(g.Names(g.Writes("bit"))), c.writes) << c.bit;
  }
}

// The work registers a routine uses, named (by the layout's names) or
// implied by its instructions (Mulwf, Tblrd*+, Lfsr, POSTINC1, a write of
// PCL), through its callees; and where its code stands in the text.
TEST(RoutineGraph, WorkRegistersAndOwners) {
  RamLayout layout = Layout(16);
  for (const auto& [name, address] : {std::pair{"PRODL", 0xFF3u}, {"TABLAT", 0xFF5u}, {"TBLPTRL", 0xFF6u},
                                      {"POSTINC1", 0xFE6u}, {"PCL", 0xFF9u}, {"FSR2L", 0xFD9u}})
    layout.names.emplace_back(name, address);
  const std::map<std::string, std::string> files = {{"MUL.INC", "mul@x mulwf ZQ0\n\treturn\n"}};
  const auto reader = [&](const std::string& name) -> std::optional<std::string> {
    auto f = files.find(name);
    if (f == files.end()) return std::nullopt;
    return f->second;
  };
  const std::string text = std::string(kEquates) +
                           "top rcall tab\n\trcall mul@x\n\treturn\n"
                           "tab movwf TBLPTRL\n\ttblrd*+\n\tmovf TABLAT,w\n\tclrf POSTINC1\n\treturn\n"
                           "jump addwf PCL,f\n\tbra top\n\tbra tab\n"
                           "ptr movff ZQ0,FSR2L\n\tlfsr 0,ZQ7\n\treturn\n"
                           " #include \"MUL.INC\"\n";
  const RoutineGraph g(text, 16, layout, reader);
  EXPECT_TRUE(g.Problems().empty()) << Joined(g.Problems());
  EXPECT_EQ(Joined(g.WorkRegistersUsed("tab")), "TBLPTRL TBLPTRH TBLPTRU TABLAT FSR1L FSR1H");
  EXPECT_EQ(Joined(g.WorkRegistersUsed("top")), "PRODL PRODH TBLPTRL TBLPTRH TBLPTRU TABLAT FSR1L FSR1H");
  EXPECT_EQ(Joined(g.WorkRegistersUsed("ptr")), "FSR0L FSR0H FSR2L");
  EXPECT_EQ(Joined(g.WorkRegistersUsed("jump")),
            "PRODL PRODH TBLPTRL TBLPTRH TBLPTRU TABLAT FSR1L FSR1H PCLATH PCLATU");
  std::vector<std::string> owners = g.Owners("top");
  std::sort(owners.begin(), owners.end());
  EXPECT_EQ(Joined(owners), "MUL.INC tab top");
}

// &, | and ^ on one level, left to right, as the assembler takes them:
// 40 | 1 & 32 is (40 | 1) & 32.
TEST(RoutineGraph, ExpressionsAsTheAssemblerReadsThem) {
  const RoutineGraph g("ONE = 40 | 1 & 32\nr clrf ONE\n\treturn\n", 14, Layout(14));
  EXPECT_TRUE(g.Problems().empty()) << Joined(g.Problems());
  const routines::RamUse writes = g.Writes("r");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes.begin()->first, 32u);
}

// What it cannot read is told, never passed over in silence.
TEST(RoutineGraph, LinesItCannotReadAreProblems) {
  const std::string text = std::string(kEquates) + "top frob ZQ2\n\tmovwf NOWHERE\n\tgoto $ + 40\n\treturn\n";
  const RoutineGraph g(text, 14, Layout(14));
  EXPECT_EQ(g.Problems().size(), 3u) << Joined(g.Problems());
}

}  // namespace
