// The DWORD decimal routines' own instruction text, as the 14- and 16-bit
// library writes it, run on the host by a small model of the instructions it
// uses (W, the carry, digit carry and zero flags as each core sets them, the
// return stack); ch@snd appends W to the text. Every digit count, signed and
// unsigned, over edge values, then random values with a random form each:
// TAVRIN_DEC32_MODEL_VALUES sets how many (ten million or more for a full
// check; the default keeps the test short).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "library/LibraryBlocks.h"

namespace {

// Interprets PIC assembly text in C++ and compares the decimal string it sends with one made by
// std::to_string. Model's constructor joins the library texts, and Parse turns them into a flat
// vector of instructions whose jumps hold vector indexes. Run then loads a value and a digit
// count, and Execute steps until the routine returns, gathering characters in text_. A fault from
// construction has to be checked through Fault before the first Run; one met while running comes
// back in angle brackets, so it cannot equal the expected digits.
enum class Op {
  Movf, Movwf, Swapf, Iorwf, Andlw, Addwf, Addlw, Subwf, Btfsc, Btfss, Bcf, Bsf, Clrf, Movlw, Decf, Incf, Decfsz,
  Dcfsnz, Rlf, Comf, SkipZ, SkipNZ, SkipC, SkipNC, Jump, Call, Return, Bz, Bnz, Send, SendAndGoOn, Exit
};

// Each entry is one instruction whatever its size in words, so a jump target is an index, and a
// skip passes one entry even over a two-word goto.
struct Instruction {
  Op op;
  int reg = -1;     // file register index
  int value = 0;    // literal, bit number, or jump target (instruction index)
  bool toW = false; // destination W
};

// The texts of the routines laid out one after the other, parsed.
class Model {
public:
  explicit Model(CoreSet core) : core16_(core == k16) {
    std::string text;
    // Execution runs from one entry to the next, so a block that does not end in a jump or return
    // goes on into the block after it in this order. The added newline keeps the next block's
    // label at the start of a line.
    for (const char* name : {"out@sdec32", "out@dec32", "out@sign32", "send@it", "bcd@32", "bcd@16"}) {
      const LibraryBlockRow* row = FindLibraryBlock(name, core);
      if (row == nullptr) {
        fault_ = std::string("no row ") + name;
        return;
      }
      text += LibraryBlockText(*row, core, {{"TO", ""}, {"SETC", ""}}) + "\n";
    }
    // STATUS in the text resolves to this same index, which is how Bits knows that a test is of
    // the flags and not of a stored byte.
    status_ = Reg("STATUS");
    Parse(text);
  }

  const std::string& Fault() const { return fault_; }

  // The text the routine sends for the value with the digit count (0: none)
  // through out@dec32, or out@sdec32 when `signedForm`.
  std::string Run(std::uint32_t value, unsigned count, bool signedForm) {
    std::uint8_t* r = regs_.data();
    r[Reg("ZQ7")] = static_cast<std::uint8_t>(value);
    r[Reg("ZQ7H")] = static_cast<std::uint8_t>(value >> 8);
    r[Reg("ZQ7HH")] = static_cast<std::uint8_t>(value >> 16);
    r[Reg("ZQ7HHH")] = static_cast<std::uint8_t>(value >> 24);
    r[Reg("GEN4H")] = static_cast<std::uint8_t>(count);
    text_.clear();
    if (!Execute(labels_.at(signedForm ? "out@sdec32" : "out@dec32"))) return "<" + fault_ + ">";
    return text_;
  }

private:
  bool core16_;
  std::vector<Instruction> code_;
  std::map<std::string, int> labels_;
  std::map<std::string, int> regIndex_;
  // Not reset between runs, so a routine that relies on a register it did not clear itself meets
  // the leftovers of the previous value.
  std::vector<std::uint8_t> regs_;
  std::string text_, fault_;
  int status_ = -1;

  int Reg(const std::string& name) {
    auto it = regIndex_.find(name);
    if (it != regIndex_.end()) return it->second;
    regIndex_[name] = static_cast<int>(regs_.size());
    regs_.push_back(0x5A); // what RAM held before: anything
    return static_cast<int>(regs_.size()) - 1;
  }

  static std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
  }

  static std::string Unbrace(std::string s) {
    if (s.size() > 2 && s.front() == '{' && s.back() == '}') return s.substr(1, s.size() - 2);
    return s;
  }

  static int Number(const std::string& s) {
    if (s.size() == 3 && s.front() == '\'' && s.back() == '\'') return s[1];
    return std::stoi(s, nullptr, 0);
  }

  // Parses the lines; jump targets by label or "$ + n" (words, bytes on the
  // 16-bit core) are resolved afterwards.
  void Parse(const std::string& text) {
    struct Pending {
      std::string target;
      std::uint32_t address;
    };
    // Holds one entry per instruction, with an empty target where there is none to resolve, so
    // targets[i] belongs to code_[i]. The second pass is needed because a jump may name a label
    // further down.
    std::vector<Pending> targets;
    std::map<std::uint32_t, int> atAddress;
    std::uint32_t address = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) continue;
      if (line[0] != '\t' && line[0] != ' ') {
        const auto end = line.find_first_of(" \t");
        labels_[line.substr(0, end)] = static_cast<int>(code_.size());
        line = end == std::string::npos ? "" : line.substr(end);
      }
      line = Trim(line);
      if (line.empty()) continue;
      const auto space = line.find_first_of(" \t");
      const std::string mnemonic = line.substr(0, space);
      std::vector<std::string> args;
      if (space != std::string::npos) {
        std::istringstream rest(line.substr(space));
        for (std::string a; std::getline(rest, a, ',');) args.push_back(Unbrace(Trim(a)));
      }
      Instruction in{Op::Exit};
      std::string target;
      auto fileDest = [&](Op op) {
        in.op = op;
        in.reg = Reg(args.at(0));
        in.toW = args.size() > 1 && (args[1] == "w" || args[1] == "W" || args[1] == "0");
      };
      auto bit = [&](Op op) {
        in.op = op;
        in.reg = Reg(args.at(0));
        in.value = args.at(1) == "Z" ? 2 : args.at(1) == "C" ? 0 : Number(args.at(1));
      };
      if (mnemonic == "movf") fileDest(Op::Movf);
      else if (mnemonic == "movfw") { fileDest(Op::Movf); in.toW = true; }
      else if (mnemonic == "movwf") fileDest(Op::Movwf);
      else if (mnemonic == "swapf") fileDest(Op::Swapf);
      else if (mnemonic == "addwf") fileDest(Op::Addwf);
      else if (mnemonic == "iorwf") fileDest(Op::Iorwf);
      else if (mnemonic == "subwf") fileDest(Op::Subwf);
      else if (mnemonic == "clrf") fileDest(Op::Clrf);
      else if (mnemonic == "decf") fileDest(Op::Decf);
      else if (mnemonic == "incf") fileDest(Op::Incf);
      else if (mnemonic == "decfsz") fileDest(Op::Decfsz);
      else if (mnemonic == "dcfsnz") fileDest(Op::Dcfsnz);
      else if (mnemonic == "rlf" || mnemonic == "rlcf") fileDest(Op::Rlf);
      else if (mnemonic == "comf") fileDest(Op::Comf);
      else if (mnemonic == "btfsc") bit(Op::Btfsc);
      else if (mnemonic == "btfss") bit(Op::Btfss);
      else if (mnemonic == "bcf") bit(Op::Bcf);
      else if (mnemonic == "bsf") bit(Op::Bsf);
      else if (mnemonic == "andlw") { in.op = Op::Andlw; in.value = Number(args.at(0)); }
      else if (mnemonic == "addlw") { in.op = Op::Addlw; in.value = Number(args.at(0)); }
      else if (mnemonic == "movlw") { in.op = Op::Movlw; in.value = Number(args.at(0)); }
      else if (mnemonic == "skpz") in.op = Op::SkipZ;
      else if (mnemonic == "skpnz") in.op = Op::SkipNZ;
      else if (mnemonic == "skpc") in.op = Op::SkipC;
      else if (mnemonic == "skpnc") in.op = Op::SkipNC;
      else if (mnemonic == "return") in.op = Op::Return;
      else if (mnemonic == "goto" || mnemonic == "bra") { in.op = Op::Jump; target = args.at(0); }
      else if (mnemonic == "call" || mnemonic == "rcall") { in.op = Op::Call; target = args.at(0); }
      else if (mnemonic == "bz") { in.op = Op::Bz; target = args.at(0); }
      else if (mnemonic == "bnz") { in.op = Op::Bnz; target = args.at(0); }
      else {
        fault_ = "no model of: " + line;
        return;
      }
      if (target == "ch@snd") { // the character sent, the carry set: the call returns, the jump leaves
        in.op = in.op == Op::Call ? Op::SendAndGoOn : Op::Send;
        target.clear();
      }
      if (target == "i@nt" && in.op == Op::Jump) { // the common exit: banks, then return
        in.op = Op::Return;
        target.clear();
      }
      atAddress[address] = static_cast<int>(code_.size());
      if (!target.empty()) targets.push_back({target, address});
      else targets.push_back({"", address});
      code_.push_back(in);
      // The 16-bit core's addresses count bytes, two per instruction but four for call and goto. A
      // wrong size here would shift the target of a $ jump that reaches across the instruction.
      const bool twoWords = core16_ && (mnemonic == "call" || mnemonic == "goto");
      address += core16_ ? (twoWords ? 4 : 2) : 1;
    }
    for (std::size_t i = 0; i < code_.size(); ++i) {
      const std::string& t = targets[i].target;
      if (t.empty()) continue;
      if (t.rfind("$", 0) == 0) {
        std::string offset = Trim(t.substr(1));
        const bool minus = !offset.empty() && offset[0] == '-';
        if (!offset.empty() && (offset[0] == '-' || offset[0] == '+')) offset = Trim(offset.substr(1));
        // For example, $ + 6 at address 10 gives 16, which atAddress turns into an index. An
        // address that begins no instruction, such as the second word of a goto, is a fault and is
        // not rounded to a neighbour.
        const long to = static_cast<long>(targets[i].address) + (minus ? -1 : 1) * std::stol(offset);
        auto it = atAddress.find(static_cast<std::uint32_t>(to));
        if (it == atAddress.end()) {
          fault_ = "jump into an instruction: " + t;
          return;
        }
        code_[i].value = it->second;
      } else {
        auto it = labels_.find(t);
        if (it == labels_.end()) {
          fault_ = "no label " + t;
          return;
        }
        code_[i].value = it->second;
      }
    }
  }

  // A register's bits as a bit test reads them: STATUS holds the flags.
  int Bits(int reg, bool c, bool dc, bool z) const {
    // Carry has weight 1, digit carry 2 and zero 4: with carry and zero set the result is 5, and
    // shifting it right by 2 leaves the zero flag in the lowest bit.
    return reg == status_ ? (c ? 1 : 0) | (dc ? 2 : 0) | (z ? 4 : 0) : regs_[static_cast<std::size_t>(reg)];
  }

  bool Execute(int start) {
    bool c = false, z = false, dc = false;
    std::uint8_t w = 0;
    // The -1 at the bottom stands for the routine's caller: the last return pops it, pc goes
    // negative and the run ends as a success.
    std::vector<int> stack{-1};
    std::uint8_t* r = regs_.data();
    int pc = start;
    for (long steps = 0; steps < 100000; ++steps) {
      if (pc < 0) return true;
      if (pc >= static_cast<int>(code_.size())) {
        fault_ = "ran off the end";
        return false;
      }
      // pc moves on before the instruction acts, so a skip is one more increment and a call can
      // push pc as its return address.
      const Instruction& in = code_[pc++];
      auto store = [&](std::uint8_t v) {
        if (in.toW) w = v;
        else r[in.reg] = v;
      };
      switch (in.op) {
      case Op::Movf: store(r[in.reg]); z = r[in.reg] == 0; break;
      case Op::Movwf: r[in.reg] = w; break;
      case Op::Swapf: store(static_cast<std::uint8_t>(r[in.reg] << 4 | r[in.reg] >> 4)); break;
      // The zero test after the store still sees the right value, because OR-ing the result with
      // either operand gives the result again.
      case Op::Iorwf: store(static_cast<std::uint8_t>(r[in.reg] | w)); z = (r[in.reg] | w) == 0; break;
      case Op::Andlw: w &= in.value; z = w == 0; break;
      case Op::Addwf:
      case Op::Addlw: {
        const int a = in.op == Op::Addwf ? r[in.reg] : in.value;
        // The flags are worked out from the old operands before store changes one of them. With
        // 0x2A and W = 0x0F the sum is 0x39: no carry, but 10 + 15 passes 15 in the low digit and
        // sets the digit carry.
        const int sum = a + w;
        c = sum > 255;
        dc = (a & 15) + (w & 15) > 15;
        z = (sum & 255) == 0;
        if (in.op == Op::Addwf) store(static_cast<std::uint8_t>(sum));
        else w = static_cast<std::uint8_t>(sum);
        break;
      }
      case Op::Subwf: {
        // W is taken from the register, and a set carry means no borrow: 5 with W = 7 gives d =
        // -2, carry clear and 254 stored, while equal operands set both carry and zero.
        const int d = r[in.reg] - w;
        c = d >= 0;
        dc = (r[in.reg] & 15) >= (w & 15);
        z = (d & 255) == 0;
        store(static_cast<std::uint8_t>(d));
        break;
      }
      case Op::Btfsc: if (!(Bits(in.reg, c, dc, z) >> in.value & 1)) ++pc; break;
      case Op::Btfss: if (Bits(in.reg, c, dc, z) >> in.value & 1) ++pc; break;
      case Op::Bcf: r[in.reg] &= static_cast<std::uint8_t>(~(1 << in.value)); break;
      case Op::Bsf: r[in.reg] |= static_cast<std::uint8_t>(1 << in.value); break;
      case Op::Clrf: r[in.reg] = 0; z = true; break;
      case Op::Movlw: w = static_cast<std::uint8_t>(in.value); break;
      case Op::Decf:
      case Op::Incf: {
        const std::uint8_t old = r[in.reg];
        const std::uint8_t v = static_cast<std::uint8_t>(in.op == Op::Decf ? old - 1 : old + 1);
        if (core16_) { // the 16-bit core's decf and incf set the carry as an add of 255 or 1 would
          c = in.op == Op::Decf ? old != 0 : old == 255;
          dc = in.op == Op::Decf ? (old & 15) != 0 : (old & 15) == 15;
        }
        z = v == 0;
        store(v);
        break;
      }
      case Op::Decfsz: { const std::uint8_t v = static_cast<std::uint8_t>(r[in.reg] - 1); store(v); if (v == 0) ++pc; break; }
      case Op::Dcfsnz: { const std::uint8_t v = static_cast<std::uint8_t>(r[in.reg] - 1); store(v); if (v != 0) ++pc; break; }
      case Op::Rlf: {
        // The old carry enters at bit 0 before bit 7 replaces it: 0x81 with the carry set becomes
        // 0x03 and sets the carry again. Chained over several registers, this shifts a wider
        // number.
        const std::uint8_t v = static_cast<std::uint8_t>(r[in.reg] << 1 | (c ? 1 : 0));
        c = r[in.reg] >> 7;
        if (core16_) z = v == 0;
        store(v);
        break;
      }
      case Op::Comf: store(static_cast<std::uint8_t>(~r[in.reg])); z = static_cast<std::uint8_t>(~r[in.reg]) == 0; break;
      case Op::SkipZ: if (z) ++pc; break;
      case Op::SkipNZ: if (!z) ++pc; break;
      case Op::SkipC: if (c) ++pc; break;
      case Op::SkipNC: if (!c) ++pc; break;
      case Op::Jump: pc = in.value; break;
      case Op::Bz: if (z) pc = in.value; break;
      case Op::Bnz: if (!z) pc = in.value; break;
      case Op::Call:
        // The bottom entry counts towards the size, so eight return addresses fit and a ninth
        // nested call is a fault.
        if (code_.empty() || stack.size() > 8) {
          fault_ = "stack overflow";
          return false;
        }
        stack.push_back(pc);
        pc = in.value;
        break;
      case Op::SendAndGoOn:
        text_ += static_cast<char>(w);
        c = true;
        break;
      case Op::Send: // ch@snd: the character, the carry set, back to the caller
        text_ += static_cast<char>(w);
        c = true;
        [[fallthrough]];
      case Op::Return:
        pc = stack.back();
        stack.pop_back();
        break;
      case Op::Exit: fault_ = "exit"; return false;
      }
    }
    fault_ = "no end";
    return false;
  }
};

// The 64-bit step lets -2147483648 be negated without overflow. A count cuts or pads the digits
// but leaves the sign: with 3, 1234567890 gives 890, 7 gives 007 and a signed -1000 gives -000.
std::string HostText(std::uint32_t value, unsigned count, bool signedForm) {
  const std::int64_t v = signedForm ? static_cast<std::int64_t>(static_cast<std::int32_t>(value)) : value;
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (count > 0)
    digits = digits.size() >= count ? digits.substr(digits.size() - count) : std::string(count - digits.size(), '0') + digits;
  return (v < 0 ? "-" : "") + digits;
}

class DwordDecimalModel : public ::testing::TestWithParam<CoreSet> {};

TEST_P(DwordDecimalModel, EveryFormOfEdgeAndRandomValues) {
  Model model(GetParam());
  // Nothing may run after a failed construction, as labels may be missing or jumps unresolved.
  ASSERT_EQ(model.Fault(), "");
  int wrong = 0;
  auto check = [&](std::uint32_t v, unsigned count, bool signedForm) {
    const std::string got = model.Run(v, count, signedForm);
    const std::string want = HostText(v, count, signedForm);
    if (got != want && ++wrong <= 10)
      ADD_FAILURE() << (signedForm ? "SDEC" : "DEC") << count << " " << v << ": " << got << ", expected " << want;
  };
  std::vector<std::uint32_t> edges = {0u, 4294967295u, 2147483647u, 2147483648u, 65535u, 65536u, 131071u};
  // The last step wraps: 10 times 1000000000 is 1410065408 in 32 bits, still above the limit, so
  // the loop ends. At the top power 5 * p and 9 * p wrap too and simply add other values.
  for (std::uint32_t p = 1; p <= 1000000000u; p *= 10)
    for (std::uint32_t v : {p - 1, p, p + 1, 5 * p - 1, 5 * p, 9 * p, 4 * p + p / 2}) edges.push_back(v);
  for (std::uint32_t v : {4294967295u - 1, 4000000000u, 3999999999u, 4294967040u, 4294901760u, 16777215u, 16777216u})
    edges.push_back(v);
  // 84 values with eleven counts and two forms make 1848 runs.
  for (std::uint32_t v : edges)
    for (unsigned count = 0; count <= 10; ++count)
      for (bool signedForm : {false, true}) check(v, count, signedForm);
  const char* env = std::getenv("TAVRIN_DEC32_MODEL_VALUES");
  const long values = env != nullptr ? std::atol(env) : 20000;
  std::mt19937_64 random(32);
  for (long i = 0; i < values && wrong <= 10; ++i) {
    // One draw supplies the whole case: the low 32 bits are the value, the upper half modulo 11 is
    // the count, and bits 40 and 41 both zero, about one case in four, pick the signed form. The
    // fixed seed repeats the same cases on each run.
    const std::uint64_t bits = random();
    check(static_cast<std::uint32_t>(bits), static_cast<unsigned>((bits >> 32) % 11), (bits >> 40 & 3) == 0);
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Cores, DwordDecimalModel, ::testing::Values(k14, k16),
                         [](const ::testing::TestParamInfo<CoreSet>& info) {
                           return info.param == k14 ? std::string("Core14") : std::string("Core16");
                         });

} // namespace
