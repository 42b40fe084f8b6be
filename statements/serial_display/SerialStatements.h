#pragma once
// The serial output statements on the 14- and 16-bit cores.
void CompileRsout();
void CompileHrsout();
void CompileHserout();
void CompileHrsout2();
void CompileHserout2();
