// The README's interrupt handlers: each whole handler it shows compiles
// without a message and runs in gpsim, taking timer interrupts and returning
// to the main loop, which goes on dealing with the ticks the handler flags;
// the warning of a handler without its CONTEXT RESTORE, and the 14-bit
// core's reminder on CONTEXT SAVE, are the compiler's own texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/rig/Rig.h"
#include "tests/support/Paths.h"
#include "tests/support/ReadmeText.h"

namespace {

using support::Flat;
using support::Readme;

// The BASIC blocks of the section under "## Interrupt handlers".
std::vector<std::string> HandlerPrograms(const std::string& readme) {
  const std::string section = support::Section(readme, "Interrupt handlers");
  std::vector<std::string> blocks;
  const std::string open = "```basic\n";
  for (std::size_t from = section.find(open); from != std::string::npos; from = section.find(open, from)) {
    from += open.size();
    const std::size_t end = section.find("```", from);
    blocks.push_back(section.substr(from, end - from));
    from = end;
  }
  return blocks;
}

std::string DeviceOf(const std::string& program) {
  const std::size_t at = program.find("DEVICE ") + 7;
  return program.substr(at, program.find('\n', at) - at);
}

// The text of the first message that holds `part`, between "*** " and " ***"
// ("!" before it dropped); empty when none does.
std::string MessageWith(const rig::Compilation& c, const std::string& part) {
  for (std::string line : c.messages) {
    if (line.find(part) == std::string::npos) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t begin = line.find("*** ") + 4;
    std::string text = line.substr(begin, line.rfind(" ***") - begin);
    if (!text.empty() && text.back() == '!') text.pop_back();
    return text;
  }
  return {};
}

TEST(ReadmeInterruptHandlers, EachHandlerTakesInterruptsAndReturns) {
  const std::vector<std::string> programs = HandlerPrograms(Readme());
  ASSERT_EQ(programs.size(), 2u);
  std::vector<std::string> devices;
  for (const std::string& program : programs) {
    const std::string device = DeviceOf(program);
    devices.push_back(device);
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileBasic(dir, "TIMER.BAS", program);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    EXPECT_NE(c.ResultText().find("PROGRAM COMPILED OK"), std::string::npos) << c.ResultText();
    // Timer 0 overflows every 65,536 cycles: three interrupts in 220,000.
    rig::SimRequest request;
    request.maxCycles = 220'000;
    const rig::SimResult run = rig::Simulate(c.assembly, request);
    ASSERT_TRUE(run.ran) << run.output;
    EXPECT_FALSE(run.wasReset) << device;
    EXPECT_GE(run.Byte("TICKS"), 2) << device;
    // The main loop ran on after each: it dealt with every tick but the
    // last, at most.
    EXPECT_GE(run.Byte("SEEN"), 2) << device;
    EXPECT_GE(run.Byte("SEEN") + 1, run.Byte("TICKS")) << device;
    // Without its CONTEXT RESTORE the handler runs on into the main code's
    // start, which clears the counts: the main loop never sees two ticks.
    const std::size_t restore = program.find("  CONTEXT RESTORE");
    ASSERT_NE(restore, std::string::npos);
    const rig::Compilation broken = rig::CompileBasic(
        dir, "BROKEN.BAS", program.substr(0, restore) + program.substr(program.find('\n', restore) + 1));
    ASSERT_TRUE(broken.Succeeded()) << broken.ResultText();
    const rig::SimResult lost = rig::Simulate(broken.assembly, request);
    ASSERT_TRUE(lost.ran) << lost.output;
    EXPECT_LT(lost.Byte("SEEN"), 2) << device;
  }
  EXPECT_EQ(devices, (std::vector<std::string>{"16F877A", "18F452"}));
}

// The README quotes the warning a handler without CONTEXT RESTORE gets (its
// first example with that line left out) and the reminder CONTEXT SAVE gets
// on the 14-bit core (the example with that line added).
TEST(ReadmeInterruptHandlers, TheWarningAndTheReminderAreTheCompilers) {
  const std::string readme = Readme();
  const std::vector<std::string> programs = HandlerPrograms(readme);
  ASSERT_FALSE(programs.empty());
  const std::string& program = programs[0];
  const std::size_t restore = program.find("  CONTEXT RESTORE");
  const std::size_t label = program.find("ISR:");
  ASSERT_NE(restore, std::string::npos);
  ASSERT_NE(label, std::string::npos);
  const std::string noReturn = program.substr(0, restore) + program.substr(program.find('\n', restore) + 1);
  std::string withSave = program;
  withSave.insert(program.find('\n', label) + 1, "  CONTEXT SAVE\n");
  const std::string flat = Flat(readme);
  rig::TempDir dir;
  const rig::Compilation warned = rig::CompileBasic(dir, "TIMER.BAS", noReturn);
  const std::string warning = MessageWith(warned, "can reach no return");
  ASSERT_FALSE(warning.empty()) << warned.ResultText();
  EXPECT_NE(flat.find("`" + warning + "`"), std::string::npos) << warning;
  const rig::Compilation reminded = rig::CompileBasic(dir, "TIMER.BAS", withSave);
  const std::string reminder = MessageWith(reminded, "CONTEXT saving");
  ASSERT_FALSE(reminder.empty()) << reminded.ResultText();
  EXPECT_NE(flat.find("`" + reminder + "!`"), std::string::npos) << reminder;
}

}  // namespace
