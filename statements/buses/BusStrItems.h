#pragma once
// STR array[\count] in the lists of the bus statements (BUSOUT, BUSIN,
// HBUSOUT, HBUSIN, SHOUT, SHIN): the elements of a BYTE array moved one by
// one through the statement's own byte routine, every byte of them (a 0
// element is data here, not the end of a text).
#include <functional>

#include "statements/lists/OutputItems.h"

// Reads "STR array[\count]" at the cursor (on the word STR). The count is
// 0 to 255; false after an error (reported, the statement given up).
bool ReadBusStrItem(StrArrayItem& item);

// Sends the item's elements from the first: each is loaded into W and send
// runs for it. Nothing is written for a count of 0.
void EmitStrSendLoop(const StrArrayItem& item, const std::function<void()>& send);

// Receives the item's elements from the first: receive(last) leaves the
// byte in `reg` (last: the item's final element), which is stored into the
// element. Nothing is written for a count of 0.
void EmitStrReceiveLoop(const StrArrayItem& item, const std::string& reg,
                        const std::function<void(bool last)>& receive);
