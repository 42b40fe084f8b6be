// Golden text of the 14-bit library's vectors, and the word count that the
// assembler confirms.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "library/Library14Parts.h"
#include "state/LibraryFlags.h"
#include "library/Library_14.h"
#include "tests/support/LibrarySim.h"

namespace {

// The lines from "\torg 0" up to "Start@" (or the end of the file).
std::string VectorText(const std::string& path) {
  std::ifstream in(path);
  std::string line, text;
  bool on = false;
  while (std::getline(in, line)) {
    if (line == "\torg 0") on = true;
    if (line == "Start@") break;
    if (on) text += line + "\n";
  }
  return text;
}

void AddContextSave(LibraryContext& ctx, bool paged) {
  std::uint32_t a = ctx.bankEnd[0] + 1;
  for (const char* name : {"WSAVE", "SSAVE", "FSRSAVE", "PSAVE"})
    if (paged || std::string(name) != "PSAVE") ctx.variables.push_back({name, a++, 0, 0, kKindContextSave, false});
}

struct VectorCase {
  const char* name;
  const char* device;
  std::function<void(LibraryContext&)> setup;
  std::string text;
  std::uint32_t words;
};

} // namespace

TEST(Library14Vectors, EachVariantWritesItsLinesAndCountsItsWords) {
  const VectorCase cases[] = {
      {"bootloader, one page", "16F84", [](LibraryContext& c) { c.flash = 1; },
       "\torg 0\n\tnop\n\tnop\n\tnop\n\tgoto Start@\n\torg 4\n", 4},
      {"not flash-capable", "16F84", [](LibraryContext& c) { c.flash = 0; },
       "\torg 0\n\tgoto Start@\n", 1},
      {"bootloader, two pages", "16F88", [](LibraryContext&) {},
       "\torg 0\n\tnop\n\tmovlw high Start@\n\tmovwf 10\n\tgoto Start@\n\torg 4\n", 4},
      {"handler on two pages", "16F88",
       [](LibraryContext& c) {
         c.bootloader = false;
         c.interruptHandler = "ISR";
         AddContextSave(c, true);
       },
       "\torg 0\n\tgoto Start@\n\torg 4\n\tmovwf wsave\n\tmovfw 3\n\tclrf 3\n\tmovwf ssave\n"
       "\tmovfw 4\n\tmovwf fsrsave\n\tmovfw 10\n\tmovwf psave\n\tmovlw high ISR\n\tmovwf 10\n"
       "\tgoto ISR\n",
       15},
      {"handler on one page", "16F84",
       [](LibraryContext& c) {
         c.bootloader = false;
         c.interruptHandler = "ISR";
         c.watchdog = true;
         AddContextSave(c, false);
       },
       "\torg 0\n\tgoto Start@\n\torg 4\n\tclrwdt\n\tmovwf wsave\n\tmovfw 3\n\tclrf 3\n"
       "\tmovwf ssave\n\tmovfw 4\n\tmovwf fsrsave\n\tgoto ISR\n",
       12},
      {"software interrupt", "16F84",
       [](LibraryContext& c) {
         c.flash = 1;
         c.softwareInterrupt = true;
       },
       "\torg 0\n\tnop\n\tnop\n\tnop\n\tgoto Start@\n\torg 4\n\treturn\n", 5},
      {"LIBRARY_CORE off", "16F84", [](LibraryContext& c) { c.libraryCore = false; }, "\torg 0\n", 0},
  };
  for (const VectorCase& c : cases) {
    SCOPED_TRACE(c.name);
    rig::TempDir folder;
    LibraryContext ctx = MakeContext14(Device14(c.device), folder.Path());
    c.setup(ctx);
    const std::uint32_t words = WriteLibrary14Bit(ctx);
    EXPECT_EQ(VectorText(ctx.libraryPath), c.text);
    EXPECT_EQ(words, c.words);
    if (!ctx.libraryCore) continue;
    rig::Assembly built = AssembleWithLibrary(folder.Path(), "ISR\tretfie\ndone\tgoto done");
    ASSERT_TRUE(built.Clean()) << built.ErrorText();
    EXPECT_EQ(words, built.symbols.Value("START@"));
  }
}

// With in-circuit debugging the save slots lie in bank 0 below BANK0_START;
// an interrupt taken in any bank must save W there and keep the original
// STATUS, without touching the program's bytes in the other banks. Where the
// allocation also keeps the first byte of every further bank (at the W slot's
// offset in bank 1 and at one offset in banks 2 and 3), W passes through the
// kept byte of the bank the code had selected and no jump comes before PCLATH
// is saved.
TEST(Library14Vectors, DebuggerContextSaveWorksFromEveryBank) {
  for (const bool keptBytes : {false, true}) {
    for (int bank = 0; bank < 4; ++bank) {
      SCOPED_TRACE("bank " + std::to_string(bank) + (keptBytes ? ", a byte kept in every bank" : ""));
      rig::TempDir folder;
      LibraryContext ctx = MakeContext14(Device14("16F877A"), folder.Path());
      ctx.bootloader = false;
      ctx.icdReq = true;
      ctx.interruptHandler = "ISR";
      ctx.bankStart[0] += 4; // the allocation leaves four bytes for the context
      if (keptBytes)
        for (int b = 1; b < 4; ++b) ++ctx.bankStart[b];
      WriteLibrary14Bit(ctx);
      const std::string vector = VectorText(ctx.libraryPath);
      const std::size_t entry = vector.find("\torg 4");
      EXPECT_EQ(vector.find("goto", entry) < vector.find("movwf PCLATH", entry), !keptBytes) << vector;
      const std::string banks[] = {"", "\tbsf STATUS,5\n", "\tbsf STATUS,6\n", "\tbsf STATUS,5\n\tbsf STATUS,6\n"};
      // Mark the W slot's offset and the program's first byte in every bank,
      // then enter the vector by a call with W = 0xA5 and carry set.
      const unsigned marked[] = {32, 160, 288, 416, 161, 273, 401};
      std::string program;
      for (unsigned address : marked)
        program += "\tmovlw " + std::to_string(address & 0xFF) + "\n\tmovwf FSR\n" +
                   (address >= 256 ? "\tbsf STATUS,7\n" : "\tbcf STATUS,7\n") + "\tmovlw 0x11\n\tmovwf INDF\n";
      program += "\tbcf STATUS,7\n" + banks[bank] + "\tsetc\n\tmovlw 0xA5\n\tcall 4\n"
                 "ISR\tbcf STATUS,5\n\tbcf STATUS,6\n\tbcf STATUS,7\ndone\tgoto done";
      rig::Assembly built = AssembleWithLibrary(folder.Path(), program);
      ASSERT_TRUE(built.Clean()) << built.ErrorText();
      std::vector<std::string> commands = {"break c 10000", "break e done", "run", "echo @@@r", "ramData[33]"};
      for (unsigned address : marked) {
        commands.push_back("echo @@@r");
        commands.push_back("ramData[" + std::to_string(address) + "]");
      }
      const auto v = MarkedValues(RunGpsim(built, commands), "r");
      ASSERT_EQ(v.size(), 8u);
      EXPECT_EQ(v[0] & 0x61u, bank * 32u + 1u);  // saved STATUS: the bank bits and the carry
      EXPECT_EQ(v[1], 0xA5u);                    // W saved in bank 0
      // The same offset in the other banks (but a kept byte) and the
      // program's first byte of each bank untouched.
      for (int b = 1; b < 7; ++b)
        if (!keptBytes || marked[b] != 160) EXPECT_EQ(v[1 + b], 0x11u) << marked[b];
    }
  }
}

// The preludes request, before any block is written, the helpers that stand
// earlier in the file than the routines calling them.
TEST(Library14Vectors, PreludesRequestTheHelpersWrittenEarlier) {
  struct Case {
    const char* name;
    std::vector<std::string_view> requests;
    bool disableFreqout, disableDtmf;
    std::vector<std::string_view> set, clear;
  };
  const Case cases[] = {
      {"DTMFOUT", {"dtmf@o"}, false, false, {"sin", "fr@out"}, {}},
      {"DTMFOUT disabled", {"dtmf@o"}, false, true, {}, {"sin", "fr@out"}},
      {"FREQOUT", {"fr@out"}, false, false, {"sin"}, {}},
      {"FREQOUT disabled", {"fr@out"}, true, false, {}, {"sin"}},
      {"GLCD read", {"glcd@g"}, false, false, {"read@Byte"}, {}},
      {"string output", {"mb@strout"}, false, false,
       {"get@array", "find@address", "i@nt"}, {}},
      {"code string", {"c@strout"}, false, false, {"ch@snd"}, {"Ee@rd"}},
      {"EEPROM string", {"e@strout"}, false, false, {"ch@snd", "Ee@rd"}, {}},
      {"array write", {"put@warray"}, false, false, {"find@address", "i@nt"}, {}},
      {"VAL hex", {"valhex@32"}, false, false, {"in@hex32", "i@nt"},
       {"in@dec32", "in@bin32"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LibraryRequestSet r;
    LibraryDisableSet d;
    for (auto flag : c.requests) r.Request(flag);
    if (c.disableFreqout) d.Disable("FREQOUT");
    if (c.disableDtmf) d.Disable("DTMFOUT");
    SetPreludeRequests14(r, d);
    for (auto flag : c.set) EXPECT_TRUE(r.Requested(flag));
    for (auto flag : c.clear) EXPECT_FALSE(r.Requested(flag));
  }
}
