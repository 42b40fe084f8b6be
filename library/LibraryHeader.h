#pragma once
// Header sections that the library writers of every core share.
#include <cstdint>
#include <initializer_list>

#include "library/LibraryWriter.h"
#include "state/LibraryFlags.h"

// "\tLIST", ";{", one ";FILE F<n> = <path>" line per source file, ";}".
void WriteFileList(LibraryWriter& w);

// ";[Variable Listing]" ... ";[End Listing]": system rows of the given kinds
// when SHOW_SYSTEM_VARIABLES is on, then every user row.
void WriteVariableListing(LibraryWriter& w, std::initializer_list<std::uint8_t> systemKinds);

// The banner between NOLIST and LIST lines written as given.
void WriteBanner(LibraryWriter& w, const char* nolist, const char* list);

// " #define BANKn_START/END" pairs: bank 0 always, banks 1 to 3 when they start
// above 0.
void WriteBankDefines(LibraryWriter& w);

// The text and graphic LCD defines of the DECLAREs the program gave.
void WriteLcdDefines(LibraryWriter& w, int externalPrintValue);

// " #define <macro>#REQ 1" per invoked user macro.
void WriteMacroRequests(LibraryWriter& w);

// "<name> = <address>" for every row of the given kinds.
void WriteSystemEquates(LibraryWriter& w, std::initializer_list<std::uint8_t> kinds);

// One USART's settings: its baud value is computed into spbrg unless
// declared, a declared parity requests its routine, and the equates
// "<prefix>_SPBRG" ... are written when the USART is used.
struct UsartValues {
  const char* prefix; // "HSERIAL", "HSERIAL2"
  std::uint32_t& spbrg;
  std::uint32_t baud;
  std::uint32_t& txsta;
  std::uint32_t rcsta;
  bool spbrgDeclared, txstaDeclared, parityDeclared;
  std::string_view parityRequest; // the routine a declared parity asks for
  bool used;
};
void WriteUsartValues(LibraryWriter& w, const UsartValues& u);

// Computes HSERIAL_SPBRG (unless declared) and HBUS_BITRATE (when declared),
// requests the parity routine and writes the hardware serial equates.
void WriteHardwareSerialValues(LibraryWriter& w);

// EEPROM data: "\tOrg 0X<address>" and the items ten to a line.
void WriteEepromData(LibraryWriter& w, const char* directive);

// The oscillator in Hz for the baud-rate formulas (XTAL 3 and 14 are the
// 3.579545 and 14.32 MHz crystals).
std::uint32_t OscillatorHz(int xtal);
