#pragma once
// RAM bank tracking of the generated code.
//
//   ResetRamBank()  returns the generated code to bank 0, writing only the bank
//                   bit clears that the tracked bank (EmitState::BankCache) needs,
//                   and records "ram_bank = 0" when the bank changed.

void ResetRamBank();
