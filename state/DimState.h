#pragma once
// What DIM (declarations/Dim.h) keeps from one declaration to the next.
#include <cstdint>

// BIT variables share holding bytes _B#VR1, _B#VR2 ..., eight bits to a byte;
// cleared at each pass start.
struct DimState {
  std::uint8_t BitIndex = 0;        // next bit of the current holding byte (8: full)
  std::uint32_t BitByteNumber = 0;  // n of the current holding byte _B#VRn
  std::int32_t BitByteAddress = 0;  // its address
};
