// The lines DELAYUS, DELAYMS, NAP and SLEEP write, where their form is fixed
// to the letter (the inline blocks on a device of one code page): the inline blocks, the split of a 16-bit count, the period
// words, the bare Sleep and the reminder that a sleep without the watchdog
// never ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/rig/Rig.h"

namespace {

struct TextCase {
  const char* device;
  int xtal;
  const char* statement;
  std::vector<std::string> lines; // in this order, other lines (bank selection) between them
};

const TextCase kCases[] = {
    {"16F877A", 4, "DELAYUS 0", {"; Blank "}},
    {"16F628A", 4, "DELAYUS 10", {"\tMovlw 3", "\tMovwf ZQ0", "\tDecfsz ZQ0,F", "\tGoto $ - 1"}},
    {"16F628A", 4, "DELAYUS 5", {"\tGoto $ + 1", "\tGoto $ + 1", "\tNop"}},
    {"16F877A", 4, "DELAYUS 24", {"\tMovlw 24", "dl@us"}},
    // Nothing to wait: no call of the routine, which would last a microsecond.
    {"16F877A", 25, "DELAYUS 0", {"; Blank "}},
    // Shorter than a call: the cycles inline.
    {"18F452", 40, "DELAYUS 1", {"\tMovlw 3", "\tDecfsz WREG,F", "\tBra $ - 2", "\tNop"}},
    {"16F628A", 12, "DELAYUS 1", {"\tNop", "\tGoto $ + 1"}},
    // A device of more than one code page: a loop selects its own page first,
    // its cycles counted, and the two-cycle blocks are Nops.
    {"16F877A", 4, "DELAYUS 10", {"\tBcf PCLATH,3", "\tBcf PCLATH,4", "\tMovlw 2", "\tMovwf ZQ0", "\tDecfsz ZQ0,F",
                                  "\tGoto $ - 1", "\tNop"}},
    {"16F877A", 4, "DELAYUS 5", {"\tNop", "\tNop", "\tNop", "\tNop", "\tNop"}},
    // The 12-bit core's pages follow its code space, as its jumps' and the
    // library's do: a declared page count leaves them.
    {"16F57\nDECLARE PIC_PAGES 1", 4, "DELAYUS 10",
     {"\tBcf STATUS,5", "\tBcf STATUS,6", "\tDecfsz ZQ0,F", "\tGoto $ - 1"}},
    // 3580 cycles at 14.32 MHz: four passes of the nested loops, then 503.
    {"16F628A", 14, "DELAYUS 1000",
     {"\tMovlw 4", "\tMovwf ZQ0H", "\tMovlw 255", "\tMovwf ZQ0", "\tDecfsz ZQ0,F", "\tGoto $ - 1",
      "\tDecfsz ZQ0H,F", "\tGoto $ - 5", "\tMovlw 167", "\tMovwf ZQ0", "\tDecfsz ZQ0,F", "\tGoto $ - 1", "\tNop"}},
    {"16F877A", 4, "DELAYUS 300", {"\tMovlw 1", "\tMovwf ZQ0H", "\tMovlw 44", "dlus@w"}},
    {"16F877A", 4, "DELAYMS 300", {"\tMovlw 1", "\tMovwf ZQ1H", "\tMovlw 44", "dly@w"}},
    {"16F877A", 4, "DELAYMS 65836", {"\tMovlw 1", "\tMovwf ZQ1H", "\tMovlw 44", "dly@w"}},
    {"16F877A", 4, "DELAYMS WV", {"\tMovf WVH,W", "\tMovwf ZQ1H", "\tMovf WV,W", "dly@w"}},
    {"16F877A", 4, "NAP 72MS", {"\tMovlw 2", "sn@ze"}},
    {"16F877A", 4, "NAP 18MS", {"\tClrw", "sn@ze"}},
    {"16F877A", 4, "SLEEP", {"\tSleep"}},
    {"16F877A", 4, "SLEEP 5", {"\tMovlw 5", "dl@s"}},
    {"18F452", 20, "DELAYUS 2", {"\tMovlw 3", "\tDecfsz WREG,F", "\tBra $ - 2", "\tNop"}},
    {"18F452", 20, "DELAYUS 1", {"\tBra $ + 2", "\tBra $ + 2", "\tNop"}},
    {"12F509", 4, "SLEEP", {"e@sleep"}},
};

TEST(DelaysText, FixedLines) {
  for (const TextCase& c : kCases) {
    SCOPED_TRACE(std::string(c.device) + " XTAL " + std::to_string(c.xtal) + ": " + c.statement);
    rig::TempDir dir;
    const std::string source = std::string("DEVICE ") + c.device + "\nDECLARE XTAL " + std::to_string(c.xtal) +
                               "\nDIM WV AS WORD\nSTART_HERE:\n" + c.statement + "\nEND_HERE:\nSTOP\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    const auto text = platform::ReadWholeFile(dir.File("PROG.ASM"));
    ASSERT_TRUE(text.has_value());
    const std::vector<std::string> asmLines = platform::SplitTextLines(*text);
    auto at = std::find(asmLines.begin(), asmLines.end(), "START_HERE");
    const auto end = std::find(at, asmLines.end(), "END_HERE");
    ASSERT_NE(end, asmLines.end()) << *text;
    for (const std::string& wanted : c.lines) {
      at = std::find_if(at, end, [&](const std::string& line) {
        return wanted.front() == '\t' || wanted.front() == ';' ? line == wanted
                                                               : line.find(wanted) != std::string::npos;
      });
      ASSERT_NE(at, end) << "no \"" << wanted << "\" in order between the labels:\n" << *text;
      ++at;
    }
  }
}

TEST(DelaysText, SleepWithoutTheWatchdogIsReminded) {
  rig::TempDir dir;
  rig::Compilation compiled =
      rig::CompileBasic(dir, "PROG.BAS", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\nSLEEP 5\nSLEEP\nSTOP\n");
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  const std::string reminder = "Reminder! Line [3]\tIn file [" + dir.File("PROG.BAS") +
                               "]\t*** The WATCHDOG fuse is disabled, so the PICmicro will never wake up on its own! ***";
  EXPECT_EQ(std::count(compiled.messages.begin(), compiled.messages.end(), reminder), 1) << compiled.ResultText();
}

// The 16-bit watchdog's period is a fuse: a NAP there says that it cannot
// choose one, and only there.
TEST(DelaysText, NapOnTheSixteenBitCoreWarnsOfItsPeriod) {
  for (const char* device : {"18F452", "16F877A", "12F509"}) {
    SCOPED_TRACE(device);
    rig::TempDir dir;
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", std::string("DEVICE ") + device + "\nNAP 2S\nSTOP\n");
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    const std::string warning = "Warning! Line [2]\tIn file [" + dir.File("PROG.BAS") +
                                "]\t*** NAP cannot choose its period on a 16-bit core device: it sleeps for the "
                                "watchdog period the configuration fuses set! ***";
    const bool core16 = std::string(device) == "18F452";
    EXPECT_EQ(std::count(compiled.messages.begin(), compiled.messages.end(), warning), core16 ? 1 : 0)
        << compiled.ResultText();
  }
}

} // namespace
