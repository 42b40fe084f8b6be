#pragma once
// XIN and XOUT: X-10 power-line codes through an interface with a data pin
// and a zero-crossing pin (14- and 16-bit cores).
//
//   XIN data, zero, [timeout, label,] [variable, ...]
//       one code per variable: house code in the high byte, key code (bit 4
//       the function bit) in the low byte; with a time-out of that many
//       attempts (about one per mains half cycle) the jump to label when it
//       runs out.
//   XOUT data, zero, [house\key[\repeats], ...]
//       each pair sent as a frame, repeats times (2 when not given; a count
//       given stays for the later pairs of the statement).
void CompileXin();
void CompileXout();
