// The 14-bit library's shifts by a variable count, run in gpsim: l@sh and
// r@sh over 16 bits, ll@sll and ll@slr over 32, counts from 0 to 255.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "library/Library_14.h"
#include "tests/support/LibrarySim.h"

namespace {

const char* const kSuffix[] = {"", "H", "HH", "HHH"};

// Program lines that load `bytes` bytes of a value into reg, reg H ...
std::string Load(const std::string& reg, std::uint32_t value, int bytes) {
  std::string text;
  for (int i = 0; i < bytes; ++i)
    text += "\tmovlw " + std::to_string((value >> (8 * i)) & 255) + "\n\tmovwf " + reg + kSuffix[i] + "\n";
  return text;
}

// Program lines that store the bytes of reg into the next result bytes.
std::string Keep(const std::string& reg, int bytes, int& slot) {
  std::string text;
  for (int i = 0; i < bytes; ++i) text += "\tmovfw " + reg + kSuffix[i] + "\n\tmovwf " + std::to_string(0x40 + slot++) + "\n";
  return text;
}

// The results of one program go to bank 0 from 0x40 on.
void RunCounts(const std::vector<unsigned>& counts) {
  struct Expect {
    std::uint32_t value;
    int bytes;
  };
  std::vector<Expect> expected;
  std::string program;
  int slot = 0;
  for (unsigned n : counts) {
    program += Load("ZQ0", 0x8421, 2) + "\tmovlw " + std::to_string(n) + "\n\tcall l@sh\n";
    program += "\tmovwf " + std::to_string(0x40 + slot++) + "\n"; // W is the low byte
    program += Keep("ZQ0", 2, slot);
    expected.push_back({n < 16 ? (0x8421u << n) & 0xFF : 0, 1});
    expected.push_back({n < 16 ? (0x8421u << n) & 0xFFFF : 0, 2});
    program += Load("ZQ0", 0x8421, 2) + "\tmovlw " + std::to_string(n) + "\n\tcall r@sh\n" + Keep("ZQ0", 2, slot);
    expected.push_back({n < 16 ? 0x8421u >> n : 0, 2});
    program += Load("ZQ2", 0x80000001u, 4) + "\tmovlw " + std::to_string(n) + "\n\tcall ll@sll\n" + Keep("ZQ2", 4, slot);
    expected.push_back({n < 32 ? 0x80000001u << n : 0, 4});
    program += Load("ZQ2", 0x80000001u, 4) + "\tmovlw " + std::to_string(n) + "\n\tcall ll@slr\n" + Keep("ZQ2", 4, slot);
    expected.push_back({n < 32 ? 0x80000001u >> n : 0, 4});
  }
  rig::TempDir folder;
  LibraryContext ctx = MakeContext14(Device14("16F877A"), folder.Path());
  std::uint32_t address = 0x30;
  for (const char* name : {"ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH"})
    ctx.variables.push_back({name, address++, 0, 0, kKindSystemVariable, false});
  ctx.requests.Request("l@sh"); ctx.requests.Request("r@sh"); ctx.requests.Request("ll@sll"); ctx.requests.Request("ll@slr");
  const std::uint32_t words = WriteLibrary14Bit(ctx);
  const rig::Assembly assembled = AssembleWithLibrary(folder.Path(), program + "\ndone\tgoto done");
  ASSERT_TRUE(assembled.Clean()) << assembled.ErrorText() << ReadFile(ctx.libraryPath);
  EXPECT_EQ(words, assembled.symbols.Value("START@"));

  std::vector<std::string> script = {"break c 2000000", "break e done", "run"};
  for (int i = 0; i < slot; ++i) {
    script.push_back("echo @@@ram");
    script.push_back("ramData[" + std::to_string(0x40 + i) + "]");
  }
  const std::vector<std::uint64_t> bytes = MarkedValues(RunGpsim(assembled, script), "ram");
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(slot));
  std::size_t at = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    std::uint32_t got = 0;
    for (int b = 0; b < expected[i].bytes; ++b) got |= static_cast<std::uint32_t>(bytes[at++]) << (8 * b);
    EXPECT_EQ(got, expected[i].value) << "result " << i;
  }
}

TEST(Library14Shifts, EveryRoutineShiftsByItsCount) {
  RunCounts({0, 1, 4, 15});
  RunCounts({16, 31, 32, 255});
}

// The watchdog line of the 32-bit shifts stands right after their label only
// when WATCHDOG is on.
TEST(Library14Shifts, WatchdogLineFollowsTheSetting) {
  for (bool watchdog : {false, true}) {
    rig::TempDir folder;
    LibraryContext ctx = MakeContext14(Device14("16F877A"), folder.Path());
    std::uint32_t address = 0x30;
    for (const char* name : {"ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH"})
      ctx.variables.push_back({name, address++, 0, 0, kKindSystemVariable, false});
    ctx.watchdog = watchdog;
    ctx.requests.Request("ll@sll"); ctx.requests.Request("ll@slr");
    WriteLibrary14Bit(ctx);
    const std::string text = ReadFile(ctx.libraryPath);
    for (const char* label : {"ll@sll\n", "ll@slr\n"}) {
      const std::size_t at = text.find(label);
      ASSERT_NE(at, std::string::npos) << text;
      const std::string next = text.substr(at + std::string(label).size(), 7);
      EXPECT_EQ(next, watchdog ? "\tclrwdt" : "\tmovwf ") << label;
    }
  }
}

} // namespace
