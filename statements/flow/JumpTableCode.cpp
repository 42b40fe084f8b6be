// The pieces of a computed jump into a table, written from the core record.
#include "statements/flow/JumpTableCode.h"

#include "core/Diagnostics.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "state/CompilerState.h"

namespace {

constexpr int kCarry = 0;

}  // namespace

bool JumpsInHalfPage() { return Core().callableWords < Core().pageWords; }

// The table's position check: the computed Addwf PCL,F and the entries after
// it must share a 256-word block, and where the jump lands in the first half
// of a page (writing PCL clears the address's bit 8) lie in that half.
void Guard(int words) {
  if (!JumpsInHalfPage()) return EmitPageCrossingGuard(std::to_string(words));
  const CoreRecord& core = Core();
  const std::string label = "so@lb" + std::to_string(State().Labelno.general++);
  EmitLine("\tif (($ & " + std::to_string(core.callableWords) + ") != 0) || (($ >> 8) != (($ + " +
           std::to_string(words) + ") >> 8))");
  EmitGoto(label);
  EmitLine("\tOrg (($ + " + std::to_string(core.pageWords - 1) + ") & " + std::to_string(65536 - core.pageWords) +
           ")");
  EmitLabel(label);
  EmitLine("\tendif");
}

std::string PageBitsText(const std::string& label) {
  const CoreRecord& core = Core();
  return "(" + label + " >> " + std::to_string(core.pageAddressBit - core.pageBit) + ") & " +
         std::to_string(3 << core.pageBit);
}

void PageBitsOf(const std::string& label) {
  EmitMovlw(PageBitsText(label));
  EmitMovwf(std::string(Core().pageRegister));
}

void AlignToPageStart() {
  const std::uint32_t last = Core().pageWords - 1;
  EmitLine("\tif ($ & " + std::to_string(last) + ") != 0");
  EmitLine("\tOrg (($ + " + std::to_string(last) + ") & " + std::to_string(65535 - last) + ")");
  EmitLine("\tendif");
}

void SelectTablePage(const std::string& label) {
  if (JumpsInHalfPage()) return PageBitsOf(label);
  EmitMovlw("high " + label);
  EmitMovwf(std::string(Core().pageRegister));
}

void AddToPcl(int words) {
  ResetRamBank();
  Guard(words);
  EmitAddwf("PCL", 1);
}

void ExitIfEntryPast(const std::string& reg, int count, const std::string& exit) {
  if (Core().Can(Capability::AddSubLiteral)) {
    EmitMovfToW(reg);
    EmitSublw(std::to_string(count - 1));
    EmitBitTestJump(0, "STATUS", kCarry, exit);
  } else {
    EmitMovlw(std::to_string(256 - count));
    EmitAddwf(reg, 0);
    EmitBitTestJump(1, "STATUS", kCarry, exit);
  }
}
