/*
 * Loads a hex file into an array of 12-bit words and executes it one instruction at a time until
 * the program counter meets a label's address. Each step sets a default next address, and skips,
 * jumps, calls, returns and writes to PCL replace it before it becomes the new counter.
 * Instructions reach the registers through one address calculation, so banking, indirection and
 * the special registers behave alike for each of them. The final register file is copied into the
 * result, where bytes and words are looked up by symbol name.
 */
#include "tests/support/BaselineCore.h"

#include <gtest/gtest.h>

#include <vector>

namespace support {

namespace {

constexpr unsigned kIndf = 0, kPcl = 2, kStatus = 3, kFsr = 4;
constexpr unsigned kCarry = 0, kDigitCarry = 1, kZero = 2;

class Core {
 public:
  Core(const rig::Assembly& program, std::uint32_t words) : memory_(words, 0xFFF) {
    // The hex file holds two bytes a word, low byte first, and each byte replaces only its own
    // part. Over a blank 0xFFF, 0x34 at address 0 gives 0xF34, then 0x0A at address 1 gives 0xA34.
    for (const auto& [address, byte] : rig::HexFileBytes(program.hexPath)) {
      const std::uint32_t word = address / 2;
      if (word >= words) continue;
      memory_[word] = static_cast<std::uint16_t>(address % 2 ? (memory_[word] & 0xFF) | (byte & 0x0F) << 8
                                                             : (memory_[word] & 0xF00) | byte);
    }
    file_[kStatus] = 0x18;  // TO and PD after power-on, page 0
    // A blank last word is 0xFFF, which runs as an XOR of W with 0xFF; the address then wraps to 0
    // and the program starts there with W at 0xFF.
    pc_ = words - 1;        // the reset vector
  }

  std::uint32_t Pc() const { return pc_; }
  const std::uint8_t* File() const { return file_; }

  void Step() {
    const unsigned w = memory_[pc_];
    // Set before decoding, because the instruction may move it. pc_ itself must stay put until the
    // end, since a read of PCL is derived from it.
    next_ = (pc_ + 1) % memory_.size();
    const unsigned f = w & 0x1F, d = (w >> 5) & 1, k = w & 0xFF;
    if (w < 0x400) {
      Byte(w >> 6 & 0xF, d, f);
    } else if (w < 0x800) {
      const unsigned bit = 1u << ((w >> 5) & 7), value = Read(f);
      switch ((w >> 8) & 3) {
        case 0: Write(f, value & ~bit); break;
        case 1: Write(f, value | bit); break;
        case 2: if (!(value & bit)) Skip(); break;
        default: if (value & bit) Skip(); break;
      }
    } else if (w < 0x900) {
      w_ = static_cast<std::uint8_t>(k);  // Retlw
      // The lower entry stays in place after a pop, so the stack {A, B} becomes {B, B}.
      next_ = stack_[0];
      stack_[0] = stack_[1];
    } else if (w < 0xA00) {
      stack_[1] = stack_[0];  // Call: two levels, the oldest lost
      stack_[0] = next_;
      // Only eight address bits come from the instruction, so a called routine must start in the
      // first 256 words of its page. With page 1 selected, k = 0x34 gives 0x234.
      next_ = Page() | k;
    } else if (w < 0xC00) {
      next_ = Page() | (w & 0x1FF);  // Goto
    } else {
      const unsigned op = (w >> 8) & 3;
      w_ = static_cast<std::uint8_t>(op == 0 ? k : op == 1 ? w_ | k : op == 2 ? w_ & k : w_ ^ k);
      // Loading a literal (op 0) leaves the zero flag as it was.
      if (op != 0) Flag(kZero, w_ == 0);
    }
    pc_ = next_;
  }

 private:
  // STATUS bits 5 and 6 become address bits 9 and 10: STATUS 0x78 selects page 3, which starts at
  // 0x600.
  std::uint32_t Page() const { return static_cast<std::uint32_t>((file_[kStatus] >> 5) & 3) << 9; }
  void Skip() { next_ = (next_ + 1) % memory_.size(); }
  void Flag(unsigned bit, bool on) {
    file_[kStatus] = static_cast<std::uint8_t>(on ? file_[kStatus] | 1u << bit : file_[kStatus] & ~(1u << bit));
  }

  // A register's address: the first 16 are in every bank, the others in the
  // bank FSR bits 5 and 6 choose; INDF is the address FSR holds.
  unsigned Address(unsigned f) const {
    unsigned a = f == kIndf ? file_[kFsr] & 0x7F : f < 0x10 ? f : (file_[kFsr] & 0x60) | f;
    // Folds the shared registers of each bank onto one copy: FSR 0x27 through INDF gives 0x07,
    // while f = 0x12 with FSR 0x45 stays banked at 0x52.
    if ((a & 0x1F) < 0x10) a &= 0x0F;
    return a;
  }
  unsigned Read(unsigned f) const {
    const unsigned a = Address(f);
    // FSR points back at INDF itself, as with 0x00 or 0x20: reads give 0 and writes are dropped.
    if (f == kIndf && a == kIndf) return 0;
    if (a == kPcl) return (pc_ + 1) & 0xFF;
    if (a == kFsr) return file_[kFsr] | 0x80;
    return file_[a];
  }
  void Write(unsigned f, unsigned value) {
    const unsigned a = Address(f);
    if (f == kIndf && a == kIndf) return;
    if (a == kPcl) {
      next_ = Page() | (value & 0xFF);
      return;
    }
    // Bits 3 and 4, TO and PD, keep their value whatever the program writes.
    if (a == kStatus) value = (value & ~0x18u) | (file_[kStatus] & 0x18u);
    file_[a] = static_cast<std::uint8_t>(value);
  }

  void Byte(unsigned op, unsigned d, unsigned f) {
    // Operand and old carry are taken before any flag changes; the rotates need the carry from
    // before this instruction.
    const unsigned x = Read(f), c = (file_[kStatus] >> kCarry) & 1;
    unsigned r = 0;
    bool store = true;
    switch (op) {
      case 0:  // Movwf, or a control word
        if (d) Write(f, w_);
        return;
      case 1: r = 0, Flag(kZero, true); break;  // Clrf, Clrw
      case 2:
        r = (x - w_) & 0xFF;
        // Carry means no borrow: 5 - 3 sets it, 3 - 5 gives 0xFE and clears it.
        Flag(kCarry, x >= w_), Flag(kDigitCarry, (x & 0xF) >= (w_ & 0xFu)), Flag(kZero, r == 0);
        break;
      case 3: r = (x - 1) & 0xFF, Flag(kZero, r == 0); break;
      case 4: r = x | w_, Flag(kZero, r == 0); break;
      case 5: r = x & w_, Flag(kZero, r == 0); break;
      case 6: r = x ^ w_, Flag(kZero, r == 0); break;
      case 7:
        r = (x + w_) & 0xFF;
        Flag(kCarry, x + w_ > 0xFF), Flag(kDigitCarry, (x & 0xF) + (w_ & 0xFu) > 0xF), Flag(kZero, r == 0);
        break;
      case 8: r = x, Flag(kZero, r == 0); break;
      case 9: r = ~x & 0xFF, Flag(kZero, r == 0); break;
      case 0xA: r = (x + 1) & 0xFF, Flag(kZero, r == 0); break;
      case 0xB: r = (x - 1) & 0xFF; if (r == 0) Skip(); break;
      case 0xC: r = (x >> 1) | c << 7, Flag(kCarry, x & 1); break;
      case 0xD: r = ((x << 1) | c) & 0xFF, Flag(kCarry, x & 0x80); break;
      case 0xE: r = ((x << 4) | (x >> 4)) & 0xFF; break;
      default: r = (x + 1) & 0xFF; if (r == 0) Skip(); break;
    }
    if (op == 1 && !d) {
      w_ = 0;
      store = false;
    }
    if (!store) return;
    if (d) Write(f, r);
    else w_ = static_cast<std::uint8_t>(r);
  }

  std::vector<std::uint16_t> memory_;
  std::uint8_t file_[128] = {};
  std::uint8_t w_ = 0;
  // The address of the running instruction, and the one that follows it.
  std::uint32_t pc_ = 0, next_ = 0;
  std::uint32_t stack_[2] = {};
};

} // namespace

std::uint8_t BaselineRun::Byte(const rig::SymbolTable& symbols, const std::string& name) const {
  return ram[symbols.Value(name) & 0x7F];
}

std::uint16_t BaselineRun::Word(const rig::SymbolTable& symbols, const std::string& name) const {
  return static_cast<std::uint16_t>(Byte(symbols, name) | Byte(symbols, name + "H") << 8);
}

BaselineRun RunBaseline(const rig::Assembly& program, std::uint32_t words, const std::string& label,
                        std::uint64_t maxSteps) {
  BaselineRun run;
  Core core(program, words);
  const auto stop = static_cast<std::uint32_t>(program.symbols.Value(label));
  // The address is tested before the step, so the instruction at the label is not executed and
  // steps counts only those that were.
  for (; run.steps < maxSteps; ++run.steps) {
    if (core.Pc() == stop) {
      run.reachedLabel = true;
      break;
    }
    core.Step();
  }
  // This copies raw storage: the shared registers appear at 0 to 15 only, and a PCL write is not
  // stored here.
  for (unsigned a = 0; a < 128; ++a) run.ram[a] = core.File()[a];
  EXPECT_TRUE(run.reachedLabel) << "the program did not reach " << label << " in " << maxSteps << " steps";
  return run;
}

} // namespace support
