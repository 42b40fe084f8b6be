// Golden text of the 14-bit library's page and bank macros for each page
// count, bank count and watchdog setting.
#include <gtest/gtest.h>

#include <string>

#include "library/Library_14.h"
#include "tests/support/LibrarySim.h"

namespace {

// The lines from "f@call macro dest" up to the include that follows the macros.
std::string MacroText(const std::string& path) {
  const std::string text = ReadFile(path);
  const std::size_t from = text.find("f@call macro dest\n");
  const std::size_t to = text.find(" #include", from);
  return from == std::string::npos || to == std::string::npos ? "" : text.substr(from, to - from);
}

// The lines as the macros are described, group by group.
const std::string kBit3 = "\tif ((dest & 2048) == 0)\n\tbcf 10,3\n\telse\n\tbsf 10,3\n\tendif\n";
const std::string kBit4 = "\tif ((dest & 4096) == 0)\n\tbcf 10,4\n\telse\n\tbsf 10,4\n\tendif\n";
const std::string kWatch = "\tclrwdt\n\tendif\n";
const std::string kBank0 =
    "\tif((varin & 384) == 0)\n\tif(ram_bank == 1)\n\tbcf 3,5\n\tendif\n\tif(ram_bank == 2)\n"
    "\tbcf 3,6\n\tendif\n\tif(ram_bank == 3)\n\tbcf 3,5\n\tbcf 3,6\n\tendif\nram_bank = 0\n\tendif\n";
const std::string kBank1 =
    "\tif((varin & 384) == 128)\n\tif(ram_bank == 0)\n\tbsf 3,5\n\tendif\n\tif(ram_bank == 2)\n"
    "\tbsf 3,5\n\tbcf 3,6\n\tendif\n\tif(ram_bank == 3)\n\tbcf 3,6\n\tendif\nram_bank = 1\n\tendif\n";
const std::string kBank2 =
    "\tif((varin & 384) == 256)\n\tif(ram_bank == 0)\n\tbsf 3,6\n\tendif\n\tif(ram_bank == 1)\n"
    "\tbcf 3,5\n\tbsf 3,6\n\tendif\n\tif(ram_bank == 3)\n\tbcf 3,5\n\tendif\nram_bank = 2\n\tendif\n";
const std::string kBank3 =
    "\tif((varin & 384) == 384)\n\tif(ram_bank == 0)\n\tbsf 3,5\n\tbsf 3,6\n\tendif\n"
    "\tif(ram_bank == 1)\n\tbsf 3,6\n\tendif\n\tif(ram_bank == 2)\n\tbsf 3,5\n\tendif\n"
    "ram_bank = 3\n\tendif\n";

std::string CallOrJump(const std::string& name, const std::string& bits, bool watchdog) {
  const bool paged = !bits.empty();
  return name + " macro dest\n" + (watchdog ? "\tif($ == dest)\n" + kWatch : "") +
         "\tif (dest < 1)\n" + bits + "\telse\n\tif (dest > $)\n" + bits + "\telse\n" +
         (paged ? "\tif ((dest & 6144) == 0)\n\tclrf 10\n\telse\n" + bits + "\tendif\n" : "") +
         "\tendif\n\tendif\n\t" + (name == "f@call" ? "call" : "goto") + " dest\n\tendm\n";
}

std::string Macros(const std::string& bits, bool watchdog, int actualBanks) {
  std::string text = CallOrJump("f@call", bits, false) + CallOrJump("f@jump", bits, watchdog) +
                     "set@page macro dest\n" + (watchdog ? "\tif(dest == $)\n" + kWatch : "") + bits +
                     "\tendm\n";
  text += "s@b\tmacro varin\n" + kBank0 + (actualBanks > 0 ? kBank1 : "") +
          (actualBanks > 1 ? kBank2 : "") + (actualBanks > 2 ? kBank3 : "") + "\tendm\n";
  text += "r@b\tmacro\n\tif((ram_bank & 1) != 0)\n\tbcf 3,5\n\tendif\n" +
          std::string(actualBanks > 1 ? "\tif((ram_bank & 2) != 0)\n\tbcf 3,6\n\tendif\n" : "") +
          "ram_bank = 0\n\tendm\n";
  return text;
}

// The library with the macros called once each, assembled (a macro that is
// never called is never read by the assembler). gpasm crashes on a macro
// call that expands to no line: set@page on a device of one page without
// the watchdog is not called.
void ExpectMacrosAssemble(const std::string& folder, bool setPageHasLines) {
  const rig::Assembly built = AssembleWithLibrary(folder, std::string("\tf@call far@away\n\tf@jump far@away\n") +
                                                          (setPageHasLines ? "\tset@page far@away\n" : "") +
                                                          "\ts@b 160\n\tr@b\n\ts@b 288\n\tr@b\n"
                                                          "far@away\n\tgoto far@away");
  EXPECT_TRUE(built.Clean()) << built.ErrorText();
}

} // namespace

TEST(Library14Macros, PageAndBankMacrosFollowTheDevice) {
  struct Case {
    const char* device;
    int pages;  // as declared for the device
    bool watchdog;
    std::string bits;
    int actualBanks;
  };
  const Case cases[] = {
      {"16F84", 1, false, "", 1},
      {"16F628A", 1, true, "", 3},
      {"16F88", 2, false, kBit3, 3},
      {"16F877A", 3, false, kBit3 + kBit4, 3},
      {"16F877A", 4, true, kBit3 + kBit4, 3},
      {"16F877A", 9, false, kBit3 + kBit4, 3}, // more pages than a 14-bit core has
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " pages " + std::to_string(c.pages));
    rig::TempDir folder;
    LibraryContext ctx = MakeContext14(Device14(c.device), folder.Path());
    ctx.pages = c.pages;
    ctx.watchdog = c.watchdog;
    WriteLibrary14Bit(ctx);
    EXPECT_EQ(MacroText(ctx.libraryPath), Macros(c.bits, c.watchdog, c.actualBanks));
    ExpectMacrosAssemble(folder.Path(), !c.bits.empty() || c.watchdog);
  }
}

TEST(Library14Macros, BankGroupsFollowTheHighestBank) {
  for (int banks : {0, 1, 2}) {
    SCOPED_TRACE("ACTUAL_BANKS " + std::to_string(banks));
    rig::TempDir folder;
    LibraryContext ctx = MakeContext14(Device14("16F84"), folder.Path());
    ctx.actualBanks = banks;
    WriteLibrary14Bit(ctx);
    EXPECT_EQ(MacroText(ctx.libraryPath), Macros("", false, banks));
    ExpectMacrosAssemble(folder.Path(), false);
  }
}
