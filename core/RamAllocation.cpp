#include "core/RamAllocation.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Symbols.h"

namespace {

std::uint32_t U(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// An address moved out of the unusable gaps between banks 0 to 3 to the start
// of the following bank (SkipBankGap, on a number of our own).
std::uint32_t PastBankGap(std::uint32_t v) {
  VariableTable& t = State().Variables;
  const std::uint32_t next = t.NextRamAddress;
  const std::int32_t fixed = t.PendingFixedValue;
  t.NextRamAddress = v;
  SkipBankGap();
  v = t.NextRamAddress;
  t.NextRamAddress = next;
  t.PendingFixedValue = fixed;
  return v;
}

bool IsUserKind(std::uint8_t kind) {
  switch (kind) {
  case SK_USER: case SK_BYTE_ARRAY: case SK_WORD_ARRAY: case SK_WORD_ARRAY_HIGH:
  case SK_BYTE_ELEMENT: case SK_WORD_ELEMENT: case SK_NO_LIST:
    return true;
  default:
    return false;
  }
}

bool IsFixedAddressKind(std::uint8_t kind) {
  switch (kind) {
  case SK_AT: case SK_BYTE_ARRAY_AT: case SK_WORD_ARRAY_AT: case SK_WORD_ARRAY_AT_HIGH:
  case SK_BYTE_ELEMENT_AT: case SK_WORD_ELEMENT_AT:
    return true;
  default:
    return false;
  }
}

// Array heads and the WORD array high rows overlay their first element and
// own no byte of their own.
bool OwnsNoByte(std::uint8_t kind) {
  return kind == SK_BYTE_ARRAY || kind == SK_WORD_ARRAY || kind == SK_WORD_ARRAY_HIGH ||
         kind == SK_BYTE_ARRAY_AT || kind == SK_WORD_ARRAY_AT || kind == SK_WORD_ARRAY_AT_HIGH;
}

bool IsKnownKind(std::uint8_t kind) {
  return kind == SK_PREDEFINED || kind == SK_SYSTEM_FIXED || kind == SK_SYSTEM || IsUserKind(kind) ||
         IsFixedAddressKind(kind) || kind == SK_CONTEXT || kind == SK_USB || kind == SK_CONSTANT ||
         kind == SK_NO_LIST_CONSTANT || kind == SK_ALIAS;
}

// Warns when a WORD, DWORD or FLOAT variable placed at the address would run
// past the end of a bank.
void WarnOfBankCrossing(const VariableRow& row, std::uint32_t address) {
  const char* typeName = nullptr;
  std::uint32_t span = 0; // how far below a bank's end the variable still crosses it
  if (row.type == TC_WORD && row.kind != SK_WORD_ELEMENT) {
    typeName = "WORD";
    span = 1;
  } else if (row.type == TC_DWORD) {
    typeName = "DWORD";
    span = 3;
  } else if (row.type == TC_FLOAT) {
    typeName = "FLOAT";
    span = 3;
  } else {
    return;
  }
  const std::string head = std::string(typeName) + " Variable '" + row.text + "' Crossing ";
  auto crosses = [&](std::int32_t end) {
    for (std::uint32_t below = 0; below < span; ++below)
      if (address == U(end) - below) return true;
    return false;
  };
  DeviceInfo& d = State().Device;
  const bool core16 = IsCore16();
  if (core16 && address == 0) return;
  if (core16 && crosses(d.BANKA_END)) AddPositionFreeWarning(head + "ACCESS Bank boundary");
  const int lastBank = core16 ? 14 : 2;
  for (int n = 0; n <= lastBank; ++n)
    if (crosses(BankEnd(d, n)))
      AddPositionFreeWarning(head + "Bank boundary " + std::to_string(n) + "-" + std::to_string(n + 1));
}

// On 12- and 14-bit cores a WORD array's high row may have been pushed across
// a bank gap; the next address then steps back to the end of the lower bank so
// that the first element still lands on the head.
std::uint32_t StepBackAcrossGap(std::uint32_t next) {
  DeviceInfo& d = State().Device;
  if (IsCore16()) return next;
  for (int n = 1; n <= 3; ++n) {
    if (d.RAM_BANKS <= n) break;
    const std::uint32_t end = U(BankEnd(d, n - 1));
    const std::uint32_t start = U(BankStart(d, n));
    if (end + 1 <= next && next <= start - 2) next = end - 1;
  }
  return next;
}

// True when the address is general-purpose RAM of the device: inside one of
// its RAM banks (or the access bank of the 16-bit core), never a special
// register, a bank gap, a mirror or past the last bank.
bool IsGeneralPurposeRam(std::uint32_t address) {
  const DeviceInfo& d = State().Device;
  if (IsCore16() && address >= U(d.BANKA_START) && address <= U(d.BANKA_END)) return true;
  const int banks = std::min(d.RAM_BANKS, IsCore16() ? 16 : 4);
  for (int n = 0; n < banks; ++n)
    if (BankEnd(d, n) >= BankStart(d, n) && address >= U(BankStart(d, n)) && address <= U(BankEnd(d, n)))
      return true;
  return false;
}

// True when the address lies in the bank the library reaches without bank
// selection: bank 0, or the access bank of the 16-bit core.
bool IsInFirstBank(std::uint32_t address) {
  const DeviceInfo& d = State().Device;
  return IsCore16() ? address >= U(d.BANKA_START) && address <= U(d.BANKA_END)
                    : address >= U(d.BANK0_START) && address <= U(d.BANK0_END);
}

// One declaration's rows: its main row and the byte and element rows after it.
using Declaration = std::vector<const VariableRow*>;

// The bank whose general-purpose RAM holds the address (12- and 14-bit
// cores), or -1.
int RamBankOf(std::uint32_t address) {
  const DeviceInfo& d = State().Device;
  for (int n = 0; n < std::min(d.RAM_BANKS, 4); ++n)
    if (BankEnd(d, n) >= BankStart(d, n) && address >= U(BankStart(d, n)) && address <= U(BankEnd(d, n))) return n;
  return -1;
}

class Allocator {
public:
  // The table is taken up to its first row without a name.
  Allocator() : st_(State()), old_(std::move(st_.Variables.Rows())), next_(FirstRamAddress()) {
    old_.erase(std::find_if(old_.begin(), old_.end(), [](const VariableRow& r) { return r.name.empty(); }),
               old_.end());
  }

  bool Run() {
    st_.SystemRamBytes = 0;
    st_.FitsInFirstBank = true;
    bool fits = true;

    Keep([](std::uint8_t k) { return k == SK_PREDEFINED; }, false);
    CollectFixedBytes();
    PlaceFixedSystemVariables();
    for (const VariableRow& row : Walk())
      if (row.kind == SK_SYSTEM) {
        if (Unused(row)) continue;
        next_ = NextFreeAddress(next_);
        Place(row, next_++);
      }

    // The library reaches the system variables without selecting a bank:
    // every one must lie in the first bank, around the bytes the program
    // placed there itself. Those count as used when the message says how
    // many bytes the system variables needed.
    const DeviceInfo& d = st_.Device;
    const std::int32_t firstBank =
        IsCore16() ? d.BANKA_END - d.BANKA_START + 1 : d.BANK0_END - d.BANK0_START + 1;
    const bool outside = std::any_of(new_.begin(), new_.end(), [](const VariableRow& row) {
      return (row.kind == SK_SYSTEM_FIXED || row.kind == SK_SYSTEM) && !IsInFirstBank(U(row.value));
    });
    if (st_.SystemRamBytes > firstBank || outside) {
      const auto taken = std::count_if(fixed_.begin(), fixed_.end(), IsInFirstBank);
      st_.SystemBytesNeeded = std::max<std::int32_t>(st_.SystemRamBytes + static_cast<std::int32_t>(taken),
                                                     firstBank + 1);
      fits = false;
    }

    PlaceUserVariables();
    PlaceFixedAddressVariables();
    Keep([](std::uint8_t k) { return k == SK_CONTEXT; }, true);
    Keep([](std::uint8_t k) { return k == SK_USB; }, true);
    Keep([](std::uint8_t k) { return k == SK_CONSTANT || k == SK_NO_LIST_CONSTANT || k == SK_ALIAS; }, false);
    FollowTargets();
    // No declarer makes other kinds; should one appear it is kept, not lost.
    Keep([](std::uint8_t k) { return !IsKnownKind(k); }, false);

    st_.Variables.Rows() = std::move(new_);
    if (st_.FitsInFirstBank) {
      const std::int32_t used = st_.UserRamBytes + st_.SystemRamBytes;
      st_.FitsInFirstBank = IsCore16() ? used < 256 : used <= d.BANK0_END - d.BANK0_START + 1;
    }
    st_.Variables.NextRamAddress = FirstRamAddress();
    return fits;
  }

private:
  const std::vector<VariableRow>& Walk() const { return old_; }

  // A row nothing refers to keeps its place in the table (a generator that
  // declares it again finds it) with no byte of its own: the first address
  // of the bank the system rows lie in, never written out.
  bool Unused(const VariableRow& row) {
    if (!st_.UnusedSystemRows.count(row.name)) return false;
    VariableRow kept = row;
    kept.value = static_cast<std::int32_t>(FirstRamAddress());
    new_.push_back(std::move(kept));
    return true;
  }

  template <typename Pred> void Keep(Pred pred, bool counted) {
    for (const VariableRow& row : Walk()) {
      if (!pred(row.kind)) continue;
      new_.push_back(row);
      if (counted) st_.SystemRamBytes += 1;
    }
  }

  void Place(VariableRow row, std::uint32_t address) {
    row.value = static_cast<std::int32_t>(address);
    new_.push_back(std::move(row));
    st_.SystemRamBytes += 1;
  }

  // Aliases and BIT variables were given the address their target had when
  // they were declared; code is banked by a row's value, so each follows its
  // target (the row its text names) to the address placed here.
  void FollowTargets() {
    std::unordered_map<std::string, std::int32_t> placed;
    for (const VariableRow& row : new_)
      if (row.kind != SK_ALIAS && row.kind != SK_CONSTANT && row.kind != SK_NO_LIST_CONSTANT)
        placed.emplace(row.name, row.value);
    for (VariableRow& row : new_) {
      if (row.kind != SK_ALIAS || row.type == TC_LABEL) continue;
      const auto target = placed.find(row.text);
      if (target != placed.end()) row.value = target->second;
    }
  }

  void PlaceFixedSystemVariables() {
    std::vector<VariableRow> rows;
    for (const VariableRow& row : Walk())
      if (row.kind == SK_SYSTEM_FIXED) rows.push_back(row);
    // Sorted by the character codes of their names; the 12-bit core keeps the
    // declaration order, which puts its TRIS shadows first.
    if (!IsCore12())
      std::stable_sort(rows.begin(), rows.end(),
                       [](const VariableRow& a, const VariableRow& b) { return a.name < b.name; });
    st_.SystemVariableCount = 0;
    std::vector<VariableRow> sharing;
    for (VariableRow& row : rows) {
      if (Unused(row)) continue;
      if (st_.SharedSystemRows.count(row.name)) {
        sharing.push_back(std::move(row));
        continue;
      }
      next_ = NextFreeAddress(next_);
      Place(std::move(row), next_++);
      st_.SystemVariableCount += 1;
    }
    // A row that shares another's byte takes its address; should that row
    // have no byte of its own this time, the sharing one gets its own.
    std::unordered_map<std::string, std::int32_t> placed;
    for (const VariableRow& row : new_)
      if (row.kind == SK_SYSTEM_FIXED && !st_.UnusedSystemRows.count(row.name)) placed.emplace(row.name, row.value);
    for (VariableRow& row : sharing) {
      const auto host = placed.find(st_.SharedSystemRows.at(row.name));
      if (host != placed.end()) {
        row.value = host->second;
        new_.push_back(std::move(row));
        continue;
      }
      next_ = NextFreeAddress(next_);
      Place(std::move(row), next_++);
      st_.SystemVariableCount += 1;
    }
  }

  // The bytes of the variables placed AT an address. Every other variable
  // is placed around them: a byte the program put there itself must not be
  // shared with a variable it did not.
  // The context-save and USB rows keep their addresses too.
  void CollectFixedBytes() {
    for (const VariableRow& row : Walk())
      if ((IsFixedAddressKind(row.kind) && !OwnsNoByte(row.kind)) || row.kind == SK_CONTEXT || row.kind == SK_USB)
        fixed_.insert(U(row.value) - (row.kind == SK_WORD_ELEMENT_AT ? 1 : 0));
  }

  // The next address at or after `address` that no AT variable holds, bank
  // gaps skipped.
  std::uint32_t NextFreeAddress(std::uint32_t address) const {
    address = PastBankGap(address);
    while (fixed_.count(address)) address = PastBankGap(address + 1);
    return address;
  }

  // The addresses the rows of one declaration take from `start` on, as the
  // walk of the user kinds gives them; the next address is left in `next`.
  std::vector<std::uint32_t> Lay(const Declaration& rows, std::uint32_t start,
                                 std::uint32_t& next) const {
    std::vector<std::uint32_t> addresses;
    next = start;
    for (const VariableRow* row : rows) {
      next = PastBankGap(next);
      const std::uint32_t address = next;
      if (row->kind == SK_BYTE_ARRAY) next -= 1; // the head overlays element 0
      if (row->kind == SK_WORD_ARRAY_HIGH) next = StepBackAcrossGap(address - 2);
      addresses.push_back(address);
      next += 1;
    }
    return addresses;
  }

  // The addresses of one declaration laid from `start` on; its rows (its
  // main row and the byte and element rows after it) stay together: when any
  // byte of them would fall on an AT variable the whole declaration moves past
  // that byte. The next address is left in `next`.
  std::vector<std::uint32_t> LayClear(const Declaration& rows, std::uint32_t start, std::uint32_t& next) const {
    start = NextFreeAddress(start);
    for (;;) {
      std::vector<std::uint32_t> addresses = Lay(rows, start, next);
      std::size_t i = 0;
      while (i < rows.size() && (OwnsNoByte(rows[i]->kind) || !fixed_.count(addresses[i]))) ++i;
      if (i == rows.size()) return addresses;
      start = NextFreeAddress(addresses[i] + 1);
    }
  }

  // The bank whose general-purpose RAM holds every byte of the declaration,
  // or -1.
  static int BankHolding(const Declaration& rows, const std::vector<std::uint32_t>& addresses) {
    int bank = -2;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (OwnsNoByte(rows[i]->kind)) continue;
      const int own = RamBankOf(addresses[i]);
      if (own < 0 || (bank != -2 && own != bank)) return -1;
      bank = own;
    }
    return bank == -2 ? -1 : bank;
  }

  static bool IsArray(const Declaration& rows) {
    return rows.front()->kind == SK_BYTE_ARRAY || rows.front()->kind == SK_WORD_ARRAY;
  }

  // A run of free bytes inside one bank, left below an array that moved on
  // to the next bank.
  struct Hole {
    std::uint32_t first, last;
  };

  // The free bytes from `from` up to `to` (not included), as holes.
  void AddHoles(std::vector<Hole>& holes, std::uint32_t from, std::uint32_t to) const {
    for (std::uint32_t a = from; a < to; ++a) {
      if (fixed_.count(a) || RamBankOf(a) < 0) continue;
      if (!holes.empty() && holes.back().last + 1 == a && RamBankOf(holes.back().first) == RamBankOf(a))
        holes.back().last = a;
      else
        holes.push_back({a, a});
    }
  }

  // The addresses of the user declarations, taken in `order`, from `start`
  // on. Each follows the one before, bank gaps skipped, unless
  // `arraysInOneBank`: then an array whose elements would run on across a
  // bank gap moves on to the first bank that holds it whole (its elements are
  // then reached through FSR alone, not through the library's address
  // mapping), and the declarations after it fill the bytes it left, where
  // they fit.
  std::vector<std::vector<std::uint32_t>> LayUserVariables(const std::vector<Declaration>& declarations,
                                                           const std::vector<std::size_t>& order,
                                                           std::uint32_t start, bool arraysInOneBank) const {
    std::vector<std::vector<std::uint32_t>> laid(declarations.size());
    std::vector<Hole> holes;
    std::uint32_t next = start;
    for (const std::size_t index : order) {
      const Declaration& rows = declarations[index];
      std::vector<std::uint32_t>& addresses = laid[index];
      bool inHole = false;
      for (Hole& hole : holes) {
        std::uint32_t after = 0;
        addresses = Lay(rows, hole.first, after);
        if (after - 1 > hole.last) continue;
        hole.first = after;
        inHole = true;
        break;
      }
      if (inHole) {
        holes.erase(std::remove_if(holes.begin(), holes.end(), [](const Hole& h) { return h.first > h.last; }),
                    holes.end());
        continue;
      }
      std::uint32_t after = 0;
      addresses = LayClear(rows, next, after);
      if (arraysInOneBank && IsArray(rows) && BankHolding(rows, addresses) < 0) {
        const DeviceInfo& d = st_.Device;
        for (int bank = 0; bank < std::min(d.RAM_BANKS, 4); ++bank) {
          if (U(BankStart(d, bank)) <= next) continue;
          std::uint32_t moved = 0;
          std::vector<std::uint32_t> there = LayClear(rows, U(BankStart(d, bank)), moved);
          if (BankHolding(rows, there) < 0) continue;
          AddHoles(holes, next, *std::min_element(there.begin(), there.end()));
          addresses = std::move(there);
          after = moved;
          break;
        }
      }
      next = after;
    }
    return laid;
  }

  // The arrays of a layout whose elements run on across a bank gap.
  static std::size_t SplitArrays(const std::vector<Declaration>& declarations,
                                 const std::vector<std::vector<std::uint32_t>>& laid) {
    std::size_t split = 0;
    for (std::size_t i = 0; i < declarations.size(); ++i)
      if (IsArray(declarations[i]) && BankHolding(declarations[i], laid[i]) < 0) split += 1;
    return split;
  }

  // True when every byte of the layout lies in general-purpose RAM.
  static bool InsideRam(const std::vector<Declaration>& declarations,
                        const std::vector<std::vector<std::uint32_t>>& laid) {
    for (std::size_t i = 0; i < declarations.size(); ++i)
      for (std::size_t k = 0; k < declarations[i].size(); ++k)
        if (!OwnsNoByte(declarations[i][k]->kind) && !IsGeneralPurposeRam(laid[i][k])) return false;
    return true;
  }

  // User variables and arrays follow each other in declaration order. On the
  // 12- and 14-bit cores an array that would run on across a bank gap while
  // a bank could hold it whole is placed inside that bank instead (see
  // LayUserVariables); should it not fit after the variables declared before
  // it, it is placed ahead of them. A layout that would leave RAM where the
  // plain one does not is not taken.
  void PlaceUserVariables() {
    std::vector<Declaration> declarations;
    for (const VariableRow& row : Walk()) {
      if (!IsUserKind(row.kind)) continue;
      if (row.flag == 1 || declarations.empty()) declarations.emplace_back();
      declarations.back().push_back(&row);
    }
    std::vector<std::size_t> order(declarations.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const std::uint32_t start = next_;
    std::vector<std::vector<std::uint32_t>> laid = LayUserVariables(declarations, order, start, false);
    if (!IsCore16() && SplitArrays(declarations, laid) > 0) {
      std::vector<std::vector<std::uint32_t>> banked = LayUserVariables(declarations, order, start, true);
      // An array still split moves ahead of the declarations before it, one
      // at a time, while that leaves fewer arrays split.
      for (std::size_t i = 0; i < declarations.size(); ++i) {
        if (!IsArray(declarations[i]) || BankHolding(declarations[i], banked[i]) >= 0) continue;
        std::vector<std::size_t> ahead = order;
        ahead.erase(std::find(ahead.begin(), ahead.end(), i));
        ahead.insert(ahead.begin(), i);
        std::vector<std::vector<std::uint32_t>> tried = LayUserVariables(declarations, ahead, start, true);
        if (SplitArrays(declarations, tried) < SplitArrays(declarations, banked) && InsideRam(declarations, tried)) {
          order = std::move(ahead);
          banked = std::move(tried);
        }
      }
      if (InsideRam(declarations, banked)) laid = std::move(banked);
    }
    for (std::size_t i = 0; i < declarations.size(); ++i) PlaceDeclaration(declarations[i], laid[i]);
  }

  // Places one declaration's rows at their addresses. A byte the allocator
  // cannot place inside general-purpose RAM (past the last bank, on a mirror
  // or a special register) means the RAM is full: the driver reports it after
  // the passes.
  void PlaceDeclaration(const Declaration& rows, const std::vector<std::uint32_t>& addresses) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (!OwnsNoByte(rows[i]->kind) && !IsGeneralPurposeRam(addresses[i])) st_.RamOverflowFlag = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      WarnOfBankCrossing(*rows[i], addresses[i]);
      Place(*rows[i], addresses[i]);
      if (OwnsNoByte(rows[i]->kind)) st_.SystemRamBytes -= 1;
    }
  }

  void PlaceFixedAddressVariables() {
    const DeviceInfo& d = st_.Device;
    for (const VariableRow& row : Walk()) {
      if (!IsFixedAddressKind(row.kind)) continue;
      // AT WORD array elements were declared one address higher.
      const std::uint32_t address = U(row.value) - (row.kind == SK_WORD_ELEMENT_AT ? 1 : 0);
      if (IsCore16() ? address > 255 : address > U(d.BANK0_END)) st_.FitsInFirstBank = false;
      Place(row, address);
      if (OwnsNoByte(row.kind)) st_.SystemRamBytes -= 1;
    }
  }

  CompilerState& st_;
  std::vector<VariableRow> old_;
  std::vector<VariableRow> new_;
  std::uint32_t next_;
  std::set<std::uint32_t> fixed_;
};

} // namespace

namespace {

// What the interrupt's context save keeps in a byte, for the message of a
// variable placed on it.
std::string ContextByteUse(const std::string& name) {
  if (name == "WSAVE") return "W saved by the interrupt";
  if (name == "SSAVE") return "STATUS saved by the interrupt";
  if (name == "PSAVE") return "PCLATH saved by the interrupt";
  if (name == "FSRSAVE") return "FSR saved by the interrupt";
  return "used by the USB firmware";
}

} // namespace

std::string ReservedByteOwner(std::uint32_t address) {
  const CompilerState& st = State();
  const DeviceInfo& d = st.Device;
  for (std::size_t i = 0; i < st.Variables.Count(); ++i) {
    const VariableRow& row = st.Variables[i];
    if (row.kind != SK_CONTEXT && row.kind != SK_USB) continue;
    const std::uint32_t at = U(row.value);
    // W is saved before the bank is known: at its offset in every bank. The
    // other bytes reach other banks only where those mirror common RAM.
    const bool sameOffset = !IsCore16() && Core().OffsetInBank(static_cast<std::int32_t>(address)) ==
                                               Core().OffsetInBank(static_cast<std::int32_t>(at)) && address < 512;
    if (address == at || (sameOffset && (row.name == "WSAVE" || !IsGeneralPurposeRam(address))))
      return row.name + " (" + ContextByteUse(row.name) + ")";
  }
  // With the in-circuit debugger the context is saved in slots below the
  // start of bank 0, and W in the first byte of every other bank.
  if (st.Declare.ICD_REQ && !IsCore16() && (st.Dispatch.InterruptsOn || d.ONBOARD_USB == 1)) {
    const std::uint32_t slots = d.PIC_PAGES <= 1 ? 3 : 4;
    const std::uint32_t start = U(d.BANK0_START);
    bool reserved = address < start && address + slots >= start;
    for (int bank = 1; bank <= 3 && bank < d.RAM_BANKS; ++bank)
      reserved = reserved || address + 1 == U(BankStart(d, bank));
    if (reserved) return "the interrupt's context save for the in-circuit debugger";
  }
  return {};
}

std::uint32_t FirstRamAddress() {
  const DeviceInfo& d = State().Device;
  return U(IsCore16() ? d.BANKA_START : d.BANK0_START);
}

std::uint32_t DataAddressLimit() {
  // BSR reaches every bank of the 16-bit core, whatever the device has.
  const CoreRecord& core = Core();
  const std::uint32_t banks = core.Is16() ? (core.bankMask >> core.bankShift) + 1
                                          : static_cast<std::uint32_t>(std::max(State().Device.ACTUAL_BANKS, 0)) + 1;
  return banks << core.bankShift;
}

bool DataAddressWithinDevice(std::int64_t address) {
  const std::uint32_t limit = DataAddressLimit();
  if (address >= 0 && address < limit) return true;
  ReportError(ERR_TEXT, "Address " + std::to_string(address) + " is outside the RAM of the " + State().DeviceName +
                            " (0 to " + std::to_string(limit - 1) + ")");
  return false;
}

void AddPositionFreeWarning(const std::string& text) {
  // As for every warning: with WARNINGS off nothing is listed, and those
  // listed before still count.
  CompilerState& st = State();
  if (!st.Declare.WARNINGS) return;
  st.MessageList.push_back("\tWarning!\t*** " + text + " ***");
  st.WarningsIssued = true;
}

bool AllocateRam() { return Allocator().Run(); }
