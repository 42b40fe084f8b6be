#pragma once
// Services of other subsystems that are not built yet (see PendingServices.cpp).
#include <cstdint>
#include <string>


// RAM allocation: true when the system variables fit the first bank.
bool AllocateRam();
// The variable definitions of the .ASM.
void WriteVariableDefinitions();
