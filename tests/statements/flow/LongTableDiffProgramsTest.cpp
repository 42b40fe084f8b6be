// Random 12-bit programs whose flow goes through long jump tables (BRANCHL
// and ON ... GOTOL), run in gpsim and checked against a host model of the
// same program: FOR loops with computed ends and SELECTs on expressions
// (whose held values the compiler may keep in shared bytes), subroutines
// three GOSUBs deep (the software stack sized from the program's flow), and
// table entries that lead into a block, out of the enclosing loop or past
// the table, in any order. A filler subroutine no GOSUB calls now and then
// pushes the subroutines into the second code page.
//
// The suite runs a few programs per device; a wider search by hand:
//   TAVRIN_TABLEDIFF_ROUNDS=200 build/tavrin_tests --gtest_filter='*LongTableDiff*'
// (TAVRIN_TABLEDIFF_SEED=S starts from the seed a failure names.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

constexpr int kValues = 4;  // VA0 ... VA3
constexpr int kSubs = 3;    // SUB0 ... SUB2; a subroutine calls only those after it
constexpr int kNext = -1, kBreak = -2;  // a table entry that goes past the table, or out of its loop

struct Stmt;
using Block = std::vector<Stmt>;

struct Stmt {
  enum Kind { Assign, For, Select, Table, Gosub } kind = Assign;
  int dst = 0, src = 0, k = 0;
  char op = '+';
  int counter = 0;               // For: its counter's variable
  int var = 0;                   // For's end, Select's operand, Table's index: VAn & 3
  bool onForm = false;           // Table: ON ... GOTOL rather than BRANCHL
  std::vector<int> targets;      // Table: a block's number, kNext or kBreak
  std::vector<int> caseValues;   // Select
  std::vector<Block> blocks;     // For: the body; Select: the cases, then CASE ELSE; Table: the blocks, then the default
  int sub = 0;                   // Gosub
};

// The program's bytes: the values, the counter of assignments, the loop
// counters of the main code and of each subroutine.
struct Bytes {
  std::vector<std::string> names;
  int values = 0, count = 0;
  std::vector<int> mainCounters, subCounters;
};

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {
    for (int v = 0; v < kValues; ++v) bytes_.names.push_back("VA" + std::to_string(v));
    bytes_.count = Add("NCOUNT");
    for (int d = 0; d < 2; ++d) bytes_.mainCounters.push_back(Add("MI" + std::to_string(d)));
    for (int s = 0; s < kSubs; ++s) bytes_.subCounters.push_back(Add("SI" + std::to_string(s)));
  }

  const Bytes& Names() const { return bytes_; }

  // The main code and the subroutines.
  void Make(Block& main, std::vector<Block>& subs) {
    for (int s = 0; s < kSubs; ++s) {
      routine_ = s;
      budget_ = 8;
      subs.push_back(MakeBlock(2 + Pick(3), 0, false));
    }
    routine_ = -1;
    budget_ = 24;
    main = MakeBlock(5 + Pick(5), 0, false);
    filler_ = Pick(4) == 0 ? 40 + Pick(80) : 0;
  }
  int Filler() const { return filler_; }

 private:
  int Add(const std::string& name) {
    bytes_.names.push_back(name);
    return static_cast<int>(bytes_.names.size()) - 1;
  }
  int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  // Loops nest two deep in the main code, one in a subroutine.
  int MaxLoops() const { return routine_ < 0 ? 2 : 1; }

  Block MakeBlock(int count, int loops, bool inLoop) {
    Block block;
    for (int n = 0; n < count; ++n) block.push_back(MakeStmt(loops, inLoop));
    return block;
  }

  Stmt MakeStmt(int loops, bool inLoop) {
    Stmt s;
    // The statements a routine has at most, so that the program fits the
    // device with its return table: past them, assignments.
    const int kind = --budget_ > 0 ? Pick(10) : 0;
    if (kind < 3) {
      s.kind = Stmt::Assign;
      s.dst = Pick(kValues + 1);
      if (s.dst == kValues) s.dst = bytes_.count;
      s.src = s.dst == bytes_.count ? s.dst : Pick(kValues);
      s.op = s.dst == bytes_.count ? '+' : "+-^"[Pick(3)];
      s.k = s.dst == bytes_.count ? 1 : 1 + Pick(200);
    } else if (kind < 5 && loops < MaxLoops()) {
      s.kind = Stmt::For;
      s.counter = routine_ < 0 ? bytes_.mainCounters[loops] : bytes_.subCounters[routine_];
      s.var = Pick(kValues);
      s.blocks.push_back(MakeBlock(1 + Pick(3), loops + 1, true));
    } else if (kind < 6 && loops < MaxLoops()) {
      s.kind = Stmt::Select;
      s.var = Pick(kValues);
      const int cases = 1 + Pick(3);
      for (int c = 0; c < cases; ++c) {
        s.caseValues.push_back(Pick(4));
        s.blocks.push_back(MakeBlock(1 + Pick(2), loops + 1, inLoop));
      }
      s.blocks.push_back(MakeBlock(Pick(2), loops + 1, inLoop));
    } else if (kind < 9 && loops < MaxLoops()) {
      s.kind = Stmt::Table;
      s.onForm = Pick(2) == 0;
      s.var = Pick(kValues);
      const int blocks = 1 + Pick(3);
      for (int b = 0; b < blocks; ++b) s.blocks.push_back(MakeBlock(1 + Pick(2), loops + 1, inLoop));
      s.blocks.push_back(MakeBlock(Pick(2), loops + 1, inLoop));
      const int labels = 2 + Pick(4);
      for (int n = 0; n < labels; ++n) {
        const int pick = Pick(blocks + (inLoop ? 2 : 1));
        s.targets.push_back(pick < blocks ? pick : pick == blocks ? kNext : kBreak);
      }
    } else if (routine_ < kSubs - 1) {
      s.kind = Stmt::Gosub;
      s.sub = routine_ + 1 + Pick(kSubs - 1 - routine_);
    } else {
      s.kind = Stmt::Assign;
      s.dst = bytes_.count;
      s.src = s.dst;
      s.k = 1;
    }
    return s;
  }

  std::mt19937 random_;
  Bytes bytes_;
  int routine_ = -1;  // the subroutine being made; -1 the main code
  int budget_ = 0;
  int filler_ = 0;
};

// ------------------------------------------------------------- the BASIC text

class Writer {
 public:
  explicit Writer(const Bytes& bytes) : bytes_(bytes) {}

  std::string Program(const std::string& device, const Block& main, const std::vector<Block>& subs, int filler) {
    std::string text = "DEVICE " + device + "\nCONFIG WDT_OFF\n";
    for (const std::string& name : bytes_.names) text += "DIM " + name + " AS BYTE\n";
    text += "DIM PADV AS BYTE\n";
    for (int v = 0; v < kValues; ++v) text += "VA" + std::to_string(v) + " = " + std::to_string(v * 37 + 1) + "\n";
    text += "NCOUNT = 0\n";
    WriteBlock(main, "", text);
    text += "FINISH:\nGOTO FINISH\n";
    if (filler > 0) {
      // Never called: it takes room, so that the subroutines lie further on.
      text += "FILLER:\n";
      for (int n = 0; n < filler; ++n) text += "PADV = PADV + 3\n";
      text += "RETURN\n";
    }
    for (int s = 0; s < static_cast<int>(subs.size()); ++s) {
      text += "SUB" + std::to_string(s) + ":\n";
      WriteBlock(subs[s], "", text);
      text += "RETURN\n";
    }
    return text;
  }

 private:
  std::string Name(int n) const { return bytes_.names[static_cast<std::size_t>(n)]; }

  void WriteBlock(const Block& block, const std::string& loopExit, std::string& text) {
    for (const Stmt& s : block) WriteStmt(s, loopExit, text);
  }

  void WriteStmt(const Stmt& s, const std::string& loopExit, std::string& text) {
    switch (s.kind) {
      case Stmt::Assign:
        text += Name(s.dst) + " = " + Name(s.src) + " " + s.op + " " + std::to_string(s.k) + "\n";
        break;
      case Stmt::For: {
        const std::string exit = "FX" + std::to_string(++labels_);
        text += "FOR " + Name(s.counter) + " = 0 TO " + Name(s.var) + " & 3\n";
        WriteBlock(s.blocks[0], exit, text);
        text += "NEXT\n" + exit + ":\n";
        break;
      }
      case Stmt::Select: {
        text += "SELECT " + Name(s.var) + " & 3\n";
        for (std::size_t c = 0; c < s.caseValues.size(); ++c) {
          text += "CASE " + std::to_string(s.caseValues[c]) + "\n";
          WriteBlock(s.blocks[c], loopExit, text);
        }
        text += "CASE ELSE\n";
        WriteBlock(s.blocks.back(), loopExit, text);
        text += "ENDSELECT\n";
        break;
      }
      case Stmt::Table: {
        const std::string stem = "TB" + std::to_string(++labels_) + "_";
        std::string list;
        for (const int target : s.targets) {
          if (!list.empty()) list += ", ";
          list += target == kNext ? stem + "E" : target == kBreak ? loopExit : stem + std::to_string(target);
        }
        const std::string index = Name(s.var) + " & 3";
        text += s.onForm ? "ON " + index + " GOTOL " + list + "\n" : "BRANCHL " + index + ", [" + list + "]\n";
        WriteBlock(s.blocks.back(), loopExit, text);
        text += "GOTO " + stem + "E\n";
        for (std::size_t b = 0; b + 1 < s.blocks.size(); ++b) {
          text += stem + std::to_string(b) + ":\n";
          WriteBlock(s.blocks[b], loopExit, text);
          text += "GOTO " + stem + "E\n";
        }
        text += stem + "E:\n";
        break;
      }
      case Stmt::Gosub:
        text += "GOSUB SUB" + std::to_string(s.sub) + "\n";
        break;
    }
  }

  const Bytes& bytes_;
  int labels_ = 0;
};

// ------------------------------------------------------------ the host model

class Host {
 public:
  Host(const Bytes& bytes, const std::vector<Block>& subs) : subs_(subs), value_(bytes.names.size(), 0) {
    for (int v = 0; v < kValues; ++v) value_[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v * 37 + 1);
  }

  // False where the program's subroutines would run deeper than the stack.
  bool Run(const Block& main) {
    RunBlock(main, 0);
    return !tooDeep_;
  }
  std::uint8_t Value(int n) const { return value_[static_cast<std::size_t>(n)]; }

 private:
  enum class Flow { On, Break };

  std::uint8_t& At(int n) { return value_[static_cast<std::size_t>(n)]; }

  Flow RunBlock(const Block& block, int depth) {
    for (const Stmt& s : block)
      if (RunStmt(s, depth) == Flow::Break) return Flow::Break;
    return Flow::On;
  }

  Flow RunStmt(const Stmt& s, int depth) {
    switch (s.kind) {
      case Stmt::Assign: {
        const std::uint8_t a = At(s.src), k = static_cast<std::uint8_t>(s.k);
        At(s.dst) = static_cast<std::uint8_t>(s.op == '+' ? a + k : s.op == '-' ? a - k : a ^ k);
        return Flow::On;
      }
      case Stmt::For: {
        const std::uint8_t end = At(s.var) & 3;  // worked out once, at the FOR
        for (At(s.counter) = 0;; ++At(s.counter)) {
          if (RunBlock(s.blocks[0], depth) == Flow::Break) return Flow::On;
          if (At(s.counter) >= end) {
            ++At(s.counter);
            return Flow::On;
          }
        }
      }
      case Stmt::Select: {
        const int operand = At(s.var) & 3;
        for (std::size_t c = 0; c < s.caseValues.size(); ++c)
          if (s.caseValues[c] == operand) return RunBlock(s.blocks[c], depth);
        return RunBlock(s.blocks.back(), depth);
      }
      case Stmt::Table: {
        const std::size_t index = At(s.var) & 3;
        if (index >= s.targets.size()) {
          return RunBlock(s.blocks.back(), depth);
        }
        const int target = s.targets[index];
        if (target == kBreak) return Flow::Break;
        if (target == kNext) return Flow::On;
        return RunBlock(s.blocks[static_cast<std::size_t>(target)], depth);
      }
      case Stmt::Gosub:
        if (depth + 1 > 4) tooDeep_ = true;
        RunBlock(subs_[static_cast<std::size_t>(s.sub)], depth + 1);
        return Flow::On;
    }
    return Flow::On;
  }

  const std::vector<Block>& subs_;
  std::vector<std::uint8_t> value_;
  bool tooDeep_ = false;
};

// ------------------------------------------------------------------ the runs

// The suite's programs per device.
constexpr int kSuitePrograms = 6;

class LongTableDiff : public ::testing::TestWithParam<const char*> {};

TEST_P(LongTableDiff, EveryProgramAgreesWithTheHost) {
  const std::string device = GetParam();
  int rounds = kSuitePrograms;
  if (const char* env = std::getenv("TAVRIN_TABLEDIFF_ROUNDS")) rounds = std::max(1, std::atoi(env));
  unsigned first = 388829;  // the first of them a program the flow once read wrong
  if (const char* env = std::getenv("TAVRIN_TABLEDIFF_SEED")) first = static_cast<unsigned>(std::strtoul(env, nullptr, 10));
  int agreed = 0, tooLargeCount = 0;
  for (int round = 0; round < rounds; ++round) {
    const unsigned seed = first + static_cast<unsigned>(round);
    Generator generator(seed);
    Block main;
    std::vector<Block> subs;
    generator.Make(main, subs);
    Writer writer(generator.Names());
    const std::string source = writer.Program(device, main, subs, generator.Filler());
    Host host(generator.Names(), subs);
    ASSERT_TRUE(host.Run(main)) << "seed " << seed << ": deeper than the stack\n" << source;
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
    if (!c.Succeeded()) {
      // A program too large for the device (its GOSUBs' return table
      // counted) is no disagreement.
      const bool tooLarge = c.statusLine == "ERROR" && c.messages.size() == 1 &&
                            c.messages[0].rfind("The program code does not fit in the PICmicro (", 0) == 0;
      if (const char* keep = std::getenv("TAVRIN_TABLEDIFF_KEEP")) {
        FILE* out = std::fopen((std::string(keep) + "/T" + std::to_string(seed) + ".BAS").c_str(), "w");
        if (out) std::fputs(source.c_str(), out), std::fclose(out);
      }
      if (tooLarge && std::getenv("TAVRIN_TABLEDIFF_ROUNDS"))
        std::printf("%s seed %u: %s\n", device.c_str(), seed, c.messages[0].c_str());
      if (tooLarge) ++tooLargeCount;
      else ADD_FAILURE() << device << " seed " << seed << "\n" << c.ResultText() << "\n" << source;
      continue;
    }
    const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 20'000'000);
    if (!run.reachedLabel) {
      ADD_FAILURE() << device << " seed " << seed << ": FINISH not reached\n" << source;
      continue;
    }
    int wrong = 0;
    const Bytes& bytes = generator.Names();
    for (std::size_t n = 0; n < bytes.names.size(); ++n) {
      const std::uint8_t expected = host.Value(static_cast<int>(n)), got = run.Byte(bytes.names[n]);
      if (got != expected && ++wrong <= 8)
        ADD_FAILURE() << device << " seed " << seed << ": " << bytes.names[n] << " expected " << int{expected}
                      << ", got " << int{got};
    }
    if (wrong > 0) ADD_FAILURE() << "seed " << seed << " program:\n" << source;
    else ++agreed;
    if (std::getenv("TAVRIN_TABLEDIFF_VERBOSE"))
      std::printf("%s seed %u: %s, %llu cycles\n", device.c_str(), seed, c.statusLine.c_str(),
                  static_cast<unsigned long long>(run.cycles));
  }
  if (std::getenv("TAVRIN_TABLEDIFF_ROUNDS"))
    std::printf("%s: %d of %d programs agree with the host, %d too large for the device\n", device.c_str(), agreed,
                rounds, tooLargeCount);
}

INSTANTIATE_TEST_SUITE_P(Devices, LongTableDiff, ::testing::Values("12F509", "16F505"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
