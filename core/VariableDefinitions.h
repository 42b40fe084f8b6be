#pragma once
// The variable definitions near the top of the .ASM: one line per program
// variable, array, alias and constant, from the VariableTable as the last RAM
// allocation left it (core/RamAllocation.h). Written in pass 4 through the line
// sink, after "\tLIST" and before the program's code.
//
//   name = 35                        address (written from column 1)
//    Variable BUF#0=35,BUF#1=36,...  array elements, six to a line
//   \t#Define FLAG _B#VR1,0          BIT variable or bit alias
//   \t#Define SPEED RATE             alias
//   \t#Define LIMIT 10               constant
//
// System variables, NO_LIST rows, context-save and USB rows are defined by the
// library writers in the .QMZ instead.
//
// On 12- and 14-bit cores an array above address 255 that runs out of bank 2
// or bank 3 is warned of.
void WriteVariableDefinitions();
