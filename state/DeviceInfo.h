#pragma once
// What the compiler knows about the target device, read from its description
// file (INC/P<device>.INF). Fields in capitals carry the name of the DECLARE
// that may overwrite them.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>

struct DeviceInfo {
  std::uint8_t CORE = 14;            // CoreKind: 12, 14 or 18 (16-bit core)
  std::int32_t AVAILABLE_RAM = 0;    // RAM bytes the program may use
  std::int32_t codeSpace = 0;        // program memory (words; bytes on the 16-bit core)
  std::int32_t PIC_PAGES = 1;        // code pages; 2 on the 16-bit core
  std::int32_t filePicPages = 0;     // page count as the device file gives it
  std::int32_t ACTUAL_BANKS = 0;     // highest RAM bank bank selection may reach
  std::int32_t portCount = 0;        // 1 = GPIO, 2 = PORTA/B, 3+ = PORTA/B/C...
  std::int32_t ONBOARD_ADC = 0;
  std::int32_t ADC_RESOLUTION = 0;
  std::int32_t EEPROM_SIZE = 0;
  std::int32_t RAM_BANKS = 0;        // banks holding general-purpose RAM

  // First and last general-purpose RAM address of each bank.
  std::int32_t BANK0_START = 0, BANK0_END = 0;
  std::int32_t BANK1_START = 0, BANK1_END = 0;
  std::int32_t BANK2_START = 0, BANK2_END = 0;
  std::int32_t BANK3_START = 0, BANK3_END = 0;
  std::int32_t BANK4_START = 0, BANK4_END = 0;
  std::int32_t BANK5_START = 0, BANK5_END = 0;
  std::int32_t BANK6_START = 0, BANK6_END = 0;
  std::int32_t BANK7_START = 0, BANK7_END = 0;
  std::int32_t BANK8_START = 0, BANK8_END = 0;
  std::int32_t BANK9_START = 0, BANK9_END = 0;
  std::int32_t BANK10_START = 0, BANK10_END = 0;
  std::int32_t BANK11_START = 0, BANK11_END = 0;
  std::int32_t BANK12_START = 0, BANK12_END = 0;
  std::int32_t BANK13_START = 0, BANK13_END = 0;
  std::int32_t BANK14_START = 0, BANK14_END = 0;
  std::int32_t BANK15_START = 0, BANK15_END = 0;
  std::int32_t BANKA_START = 0, BANKA_END = 0; // access bank (16-bit core)

  std::int32_t ramTop = 0;           // end address of the highest bank read
  std::uint8_t lfsrCapable = 0;      // 16-bit core: Lfsr may be used
  std::int32_t ONBOARD_UART = 0;
  std::int32_t ONBOARD_USB = 0;
  std::int32_t FLASH_CAPABLE = 0;
  std::int32_t MSSP_TYPE = 0;
  std::int32_t eepromDataAddress = 0; // program-memory address of EEPROM data
  std::int32_t osccal = 0;           // on-board oscillator with calibration value
  std::uint8_t icdCapable = 0;       // supports in-circuit debugging
  std::int32_t icdRam = 0;           // first bank-0 address the debugger occupies

  // Port registers chosen for PORTLO/PORTHI/TRISLO/TRISHI; they persist from
  // one register declaration to the next.
  std::string portLoName = "PORTB", portHiName = "PORTA";
  std::string trisLoName = "TRISB", trisHiName = "TRISA";

  // The bit names of the device's assembler header (the description file's
  // bit-name list): names the program cannot take for its own.
  std::unordered_set<std::string> bitNames;
  // Where the A/D converter's control bits lie: "ADCON0.CHS0" -> 2 for the
  // bits of ADCON0, ADCON1, ADCON2 and ANSEL (the description file's
  // converter-bit list; empty for a device without one).
  std::map<std::string, int> converterBits;
  // The pins of the CCP modules' outputs where the device has them on one pin
  // (the description file's CCP pin list): 1 -> "PORTC.2". Empty where the
  // file does not know them.
  std::map<int, std::string> ccpPins;
};

// Start and end field of bank n (0..15), so loops over banks need no switch.
std::int32_t& BankStart(DeviceInfo& d, int n);
std::int32_t& BankEnd(DeviceInfo& d, int n);
std::int32_t BankStart(const DeviceInfo& d, int n);
std::int32_t BankEnd(const DeviceInfo& d, int n);
