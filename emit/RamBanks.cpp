// RAM bank selection: the bank the generated code has selected is tracked in
// BankCache, and bank-switch lines are written only where a register lies in
// another bank. Every change is also recorded in the output as "ram_bank = n"
// for the library macros that test it.
#include "state/CompilerState.h"
#include "emit/Mnemonics.h"
#include "emit/Services.h"

namespace {

constexpr std::int32_t kAccessSfrStart = 0xF80;

// 16-bit core: the address needs BSR (it lies outside the access bank).
bool NeedsBsr(std::int32_t address) {
  return address > State().Device.BANKA_END && address < kAccessSfrStart;
}

void RecordBank(std::int32_t bank) {
  if (State().Emit.RecordBanks) EmitLine("ram_bank = " + std::to_string(bank));
}

// 16-bit core: BSR set to the address's bank, and recorded.
void SetBsr(std::int32_t address) {
  std::int32_t& cache = State().Emit.BankCache;
  cache = address >> Core().bankShift;
  EmitMovlb(std::to_string(cache));
  RecordBank(cache);
}

// Sets or clears one bank bit of the 12- and 14-bit cores' bank register.
void WriteBankBit(int bankBit, bool set) {
  const std::string reg(Core().bankRegister);
  if (set)
    EmitBsfNoBank(reg, Core().bankBit + bankBit);
  else
    EmitBcfNoBank(reg, Core().bankBit + bankBit);
}

} // namespace

bool IsUnbankedRegister(const std::string& name) {
  const DeviceInfo& device = State().Device;
  if (IsCore16()) {
    const std::int32_t address = FileRegisterAddress(name);
    return address <= device.BANKA_END || address >= kAccessSfrStart;
  }
  if (IsCore12()) return FileRegisterAddress(name) < 16;
  if (name == "INDF" || name == "FSR" || name == "STATUS" || name == "PCLATH" || name == "INTCON" ||
      name == "PCL")
    return true;
  if (State().Declare.BANK_SELECT_SWITCH) {
    const std::int32_t address = FileRegisterAddress(name);
    const std::int32_t low = Core().OffsetInBank(address);
    return low >= 0x70 && low <= 0x7F && address <= 0x1FF;
  }
  return false;
}

void SelectRamBank(const std::string& name) {
  if (IsUnbankedRegister(name)) return;
  std::int32_t& cache = State().Emit.BankCache;
  const std::int32_t address = FileRegisterAddress(name);
  if (Core().Can(Capability::Movlb)) {
    if (NeedsBsr(address) && cache != Core().BankOf(address)) SetBsr(address);
    return;
  }
  std::int32_t wanted = Core().BankOf(address);
  if (wanted > State().Device.ACTUAL_BANKS) return;
  std::int32_t old = cache;
  for (int bankBit = 0; bankBit < 2; ++bankBit) {
    bool want = (wanted >> bankBit) & 1;
    if (want != bool((old >> bankBit) & 1)) WriteBankBit(bankBit, want);
  }
  cache = wanted;
  if (wanted != old) RecordBank(wanted);
}

void ResetRamBank() {
  std::int32_t& cache = State().Emit.BankCache;
  std::int32_t old = cache;
  if (Core().Can(Capability::Movlb)) {
    if (old != 0) EmitMovlb("0");
  } else {
    if (old & 1) WriteBankBit(0, false);
    if (State().Device.ACTUAL_BANKS > 1 && (old & 2)) WriteBankBit(1, false);
  }
  cache = 0;
  if (old != 0) RecordBank(0);
}

void EmitLabelLine(std::string_view text) {
  EmitLine(text);
  ResetRamBank();
}

void ForceResetRamBank() {
  if (Core().Can(Capability::Movlb)) {
    EmitMovlb("0");
  } else {
    WriteBankBit(0, false);
    WriteBankBit(1, false);
  }
  State().Emit.BankCache = 0;
  RecordBank(0);
}

void CompileSetBank(const std::string& name) {
  if (IsUnbankedRegister(name)) return;
  const std::int32_t address = FileRegisterAddress(name);
  std::int32_t& cache = State().Emit.BankCache;
  if (Core().Can(Capability::Movlb)) {
    if (NeedsBsr(address)) SetBsr(address);
    return;
  }
  std::int32_t wanted = Core().BankOf(address);
  if (wanted > State().Device.ACTUAL_BANKS) return;
  WriteBankBit(0, wanted & 1);
  WriteBankBit(1, wanted & 2);
  cache = wanted;
  RecordBank(wanted);
}

void AssumeFsrRamBank(const std::string& name) {
  std::int32_t bank = Core().BankOf(GetVariableAddress(name));
  State().Emit.BankCache = bank;
  RecordBank(bank);
}
