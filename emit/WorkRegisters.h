#pragma once
// The registers the compiler's code and its run-time library use as work
// space besides RAM, as data: the product of the hardware multiplier, the
// table pointer and latch, the indirect pointers, the PC latch of a computed
// jump and the EEPROM's address and data. An interrupt handler that changes
// one of them, where its context save does not keep it, changes it under the
// code it interrupts.
//
// Besides the instructions that name them, some instructions use them
// without naming them (Mulwf writes PRODH:PRODL, Tblrd* reads TBLPTR and
// writes TABLAT, Lfsr 1 writes FSR1), and an operand register may stand for
// another (POSTINC1 reads through FSR1 and steps it, a write to PCL jumps
// through PCLATH): those are rows here too. Names are the devices' header
// names, in upper case.
#include <span>
#include <string_view>

#include "state/CoreRecord.h"

// The work registers of a core, in the order reports name them.
std::span<const std::string_view> WorkRegisters(CoreSet core);
bool IsWorkRegister(std::string_view upperName, CoreSet core);

// The work registers an instruction uses without naming them, for the
// mnemonic in any case ("Mulwf", "tblrd*+": the pointer mode is left out)
// and its first operand (Lfsr's pointer number); empty for most.
std::span<const std::string_view> ImpliedByInstruction(std::string_view mnemonic, std::string_view firstOperand,
                                                      CoreSet core);

// The work registers an operand register goes through (upper case: "INDF0",
// "POSTINC1", "PCL"); empty for most.
std::span<const std::string_view> ImpliedByRegister(std::string_view upperName, CoreSet core);

// The registers an operand names or stands for, each work register once:
// `name` itself when it is one, and those it goes through.
template <typename Add>
void ForEachWorkRegisterOf(std::string_view upperName, CoreSet core, Add&& add) {
  if (IsWorkRegister(upperName, core)) add(upperName);
  for (const std::string_view implied : ImpliedByRegister(upperName, core)) add(implied);
}
