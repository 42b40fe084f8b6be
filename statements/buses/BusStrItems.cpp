#include "statements/buses/BusStrItems.h"

#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Scanner.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "expressions/ArrayElements.h"
#include "statements/lists/ListStatement.h"

namespace {

// The element loop over the first `count` elements: body(index) between
// the loop label and the count test. The index is a BYTE temporary.
void EmitElementLoop(std::uint32_t count, const std::function<void(const ElementIndex&)>& body) {
  const std::string index = AllocTemporary(TC_BYTE);
  const ElementIndex at{IndexForm::Var, index, 0};
  EmitClrf(index);
  const std::string loop = PlaceUniqueLabel();
  body(at);
  EmitIncf(index, 1);
  EmitMovfToW(index);
  EmitXorlw(std::to_string(count));  // the 12-bit core has no sublw
  EmitBitTestJump(0, "STATUS", 2, loop);
  ReleaseTemporary();
}

}  // namespace

bool ReadBusStrItem(StrArrayItem& item) {
  StatementBuffer& sb = State().Statement;
  SkipBlanksPeekChar();
  sb.cursor += 3;  // STR
  if (!ReadStrArrayItem(item, false)) return false;
  // The loops count in one byte.
  if (item.count > 255) return Fail(ERR_TEXT, "STR length must be 0 to 255");
  // A count beyond the array would read or send the bytes that follow it.
  return StrCountWithinArray(item);
}

void EmitStrSendLoop(const StrArrayItem& item, const std::function<void()>& send) {
  if (item.count == 0) return;
  EmitElementLoop(item.count, [&](const ElementIndex& at) {
    LoadArrayElement(item.array, at, TC_W, "", 0);
    send();
  });
}

void EmitStrReceiveLoop(const StrArrayItem& item, const std::string& reg,
                        const std::function<void(bool last)>& receive) {
  if (item.count == 0) return;
  // Every element but the last in the loop, the last one by its constant
  // index: the routine that ends a transfer reads it.
  if (item.count > 1)
    EmitElementLoop(item.count - 1, [&](const ElementIndex& at) {
      receive(false);
      StoreArrayElement(item.array, at, TC_BYTE, reg, 0);
    });
  receive(true);
  const ElementIndex last{IndexForm::Const, std::to_string(item.count - 1), 0};
  StoreArrayElement(item.array, last, TC_BYTE, reg, 0);
}
