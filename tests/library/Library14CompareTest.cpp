// The 14-bit library's unsigned 16-bit comparisons run in gpsim against the
// host's comparisons: every entry width of every relation and the tail t@st
// with each mask, at the boundary values where a high byte decides or a sign
// would mislead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/Library_14.h"
#include "state/LibraryFlags.h"
#include "tests/support/LibrarySim.h"

namespace {

// Says where the operands sit at the call. Only kWord and kTail have a meaningful right high byte,
// and kTail alone carries a relation mask in W.
enum Width { kByte, kWordByte, kWord, kTail };

struct Relation {
  const char* name;
  unsigned mask; // 1 greater, 2 equal, 4 less
};
// Each mask is the sum of the outcomes that make the relation true: ge accepts greater or equal, 1
// + 2 = 3, and le accepts equal or less, 2 + 4 = 6.
constexpr Relation kRelations[] = {{"ge", 3}, {"gt", 1}, {"le", 6}, {"lt", 4}};

struct Case {
  std::string entry;
  Width width;
  unsigned mask, left, right;
};

// Exactly one outcome bit is set for a pair, so the mask test gives the unsigned answer. For 5
// against 5 the outcome is 2: mask 3 (ge) holds, mask 4 (lt) does not.
bool Holds(unsigned mask, unsigned left, unsigned right) {
  const unsigned outcome = left > right ? 1 : left == right ? 2 : 4;
  return (mask & outcome) != 0;
}

// Loads the operands the way the entry expects them, with junk in the bytes
// the entry must clear itself, calls it and keeps W in the result byte with
// bit 1 set when the zero flag came back clear.
std::string CallCase(const Case& c, unsigned slot) {
  auto load = [](const char* reg, unsigned value) {
    return "\tmovlw " + std::to_string(value & 255) + "\n\tmovwf " + reg + "\n";
  };
  // ZQ1 is junk even for kWord, because the low byte of the right operand travels in W. Only the
  // tail finds it already stored, which frees W for the mask.
  std::string text = load("ZQ0", c.left) + load("ZQ0H", c.width == kByte ? 0xA5 : c.left >> 8) +
                     load("ZQ1", c.width == kTail ? c.right : 0x5A) +
                     load("ZQ1H", c.width == kWord || c.width == kTail ? c.right >> 8 : 0xC3);
  text += "\tmovlw " + std::to_string(c.width == kTail ? c.mask : c.right & 255) + "\n";
  text += "\tcall " + c.entry + "\n";
  const std::string result = std::to_string(0x40 + slot);
  // movwf leaves the flags alone, so skpz still tests the zero flag the routine returned. W = 1
  // with the flag clear gives 3, W = 0 with it set gives 0; a 1 or 2 means W and the flag
  // disagree.
  text += "\tmovwf " + result + "\n\tskpz\n\tbsf " + result + ",1\n";
  return text;
}

std::vector<Case> Cases() {
  const std::pair<unsigned, unsigned> bytes[] = {{5, 5}, {0, 255}, {255, 0}, {4, 5}};
  // 256 against 255 has low bytes 0 and 255, so a comparison that ignored the high byte would
  // answer less.
  const std::pair<unsigned, unsigned> wordBytes[] = {{256, 255}, {255, 255}, {254, 255}, {65535, 0}};
  // Read as signed, 65535 would be -1 and fall below 0. 4660 is 0x1234, an equal pair whose two
  // bytes differ.
  const std::pair<unsigned, unsigned> words[] = {{256, 255}, {255, 256}, {65535, 0}, {0, 65535}, {4660, 4660}};
  std::vector<Case> cases;
  for (const Relation& r : kRelations) {
    const std::string name = std::string("t@") + r.name;
    for (auto [l, rt] : bytes) cases.push_back({name + "b", kByte, r.mask, l, rt});
    for (auto [l, rt] : wordBytes) cases.push_back({name + "w", kWordByte, r.mask, l, rt});
    for (auto [l, rt] : words) cases.push_back({name, kWord, r.mask, l, rt});
  }
  // Equal (2) and not equal (1 + 4 = 5) are masks no named relation has. 300 and 301 share the
  // high byte, 512 and 256 the low byte, so each byte decides once.
  for (unsigned mask : {2u, 5u})
    for (auto [l, rt] : {std::pair{300u, 300u}, std::pair{300u, 301u}, std::pair{512u, 256u}})
      cases.push_back({"t@st", kTail, mask, l, rt});
  return cases;
}

} // namespace

TEST(Library14Compare, EveryEntryAgreesWithTheHostAtBoundaryValues) {
  const std::vector<Case> cases = Cases();
  // Results take one byte each from 0x40, so 64 is the most that fits below 0x80, where the
  // register bank ends. The tables yield 4 * 13 + 6 = 58.
  ASSERT_LE(cases.size(), 64u);
  rig::TempDir folder;
  LibraryContext ctx = MakeContext14(Device14("16F877A"), folder.Path());
  ctx.variables.push_back({"GPR", 0x3F, 0, 0, kKindSystemVariable, false});
  // Only the byte entries are requested, yet the program also calls the wider ones and t@st, so it
  // assembles only if each request brings in the rest of its chain.
  for (const char* label : {"t@geb", "t@gtb", "t@leb", "t@ltb"}) ctx.requests.Request(label);
  const std::uint32_t words = WriteLibrary14Bit(ctx);
  std::string program;
  // The case index doubles as the result slot, and the script below reads the slots back in the
  // same order.
  for (unsigned i = 0; i < cases.size(); ++i) program += CallCase(cases[i], i);
  const rig::Assembly assembled = AssembleWithLibrary(folder.Path(), program + "done\tgoto done");
  ASSERT_TRUE(assembled.Clean()) << assembled.ErrorText() << ReadFile(ctx.libraryPath);
  EXPECT_EQ(words, assembled.symbols.Value("START@"));

  // The cycle break ends a run that never reaches done.
  std::vector<std::string> script = {"break c 100000", "break e done", "run"};
  for (unsigned i = 0; i < cases.size(); ++i) {
    script.push_back("echo @@@ram");
    script.push_back("ramData[" + std::to_string(0x40 + i) + "]");
  }
  const std::string out = RunGpsim(assembled, script);
  const std::vector<std::uint64_t> values = MarkedValues(out, "ram");
  ASSERT_EQ(values.size(), cases.size()) << out;
  for (unsigned i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const std::uint64_t expected = Holds(c.mask, c.left, c.right) ? 3 : 0;
    EXPECT_EQ(values[i], expected) << c.entry << " mask " << c.mask << ": " << c.left << " against " << c.right;
  }
}

TEST(Library14Compare, AnEntryBringsInOnlyTheLaterEntriesOfItsRelation) {
  rig::TempDir folder;
  LibraryContext ctx = MakeContext14(Device14("16F877A"), folder.Path());
  ctx.variables.push_back({"GPR", 0x3F, 0, 0, kKindSystemVariable, false});
  ctx.requests.Request("t@lew");
  WriteLibrary14Bit(ctx);
  const std::string text = ReadFile(ctx.libraryPath);
  // Label and first instruction together match the entry's definition, not a call or jump to it.
  for (const char* label : {"t@lew clrf", "t@le movwf", "t@st movwf"}) EXPECT_NE(text.find(label), std::string::npos) << label;
  // These match as prefixes: t@lt also rules out t@ltb and t@ltw. t@leb is the entry that comes
  // before the requested one.
  for (const char* label : {"t@leb", "t@lt", "t@ge", "t@gt"}) EXPECT_EQ(text.find(label), std::string::npos) << label;
}

TEST(Library14Compare, MinimumAndMaximumBringInGreaterAndLessThan) {
  struct Row {
    std::string_view request;
    const char* present;
    const char* absent;
  };
  for (const Row& row : {Row{"mi@n", "t@gt movwf", "t@lt movwf"},
                         Row{"ma@x", "t@lt movwf", "t@gt movwf"}}) {
    rig::TempDir folder;
    LibraryContext ctx = MakeContext14(Device14("16F877A"), folder.Path());
    ctx.variables.push_back({"GPR", 0x3F, 0, 0, kKindSystemVariable, false});
    ctx.requests.Request(row.request);
    WriteLibrary14Bit(ctx);
    const std::string text = ReadFile(ctx.libraryPath);
    EXPECT_NE(text.find(row.present), std::string::npos) << row.present;
    EXPECT_NE(text.find("t@st movwf"), std::string::npos);
    EXPECT_EQ(text.find(row.absent), std::string::npos) << row.absent;
  }
}
