#pragma once
// What the compiler knows about the target device, read from its description file.
#include <cstdint>

struct DeviceInfo {
  std::uint8_t CORE = 14;
  std::int32_t codeSpace = 0;     // program memory: words (bytes on the 16-bit core)
  std::int32_t PIC_PAGES = 1;     // code pages; 2 on the 16-bit core
  std::int32_t ACTUAL_BANKS = 0;  // number of the highest RAM bank reachable
  std::int32_t portCount = 0;     // 1 = GPIO only, 2 = PORTA/PORTB, 3 = PORTA..PORTC
  std::int32_t BANKA_END = 0;     // last address of the access bank (16-bit core)
  std::uint8_t lfsrCapable = 0;   // the 16-bit core may use Lfsr
};
