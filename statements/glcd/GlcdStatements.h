#pragma once
// The graphic LCD statements (LCD_TYPE GRAPHIC, 14- and 16-bit cores): each
// loads its operands into the registers the library routine takes and calls
// it once.
//   PLOT y, x / UNPLOT y, x          GEN = y, x in W        lcd@plot / lcd@unplot
//   BOX set, x, y, size              BPF.2, GEN2, GEN2H, W  b@ox
//   CIRCLE set, x, y, radius         BPF.2, GEN2, GEN2H, W  cir@cle
//   LINE set, x1, y1, x2, y2         BPF.2, GEN2, GEN2H, GENH, W  l@ne
//   LINETO set, x, y                 BPF.2, GENH, W (from the last end point)  l@ne
//   LCDWRITE page, column, [bytes]   GEN, GENH, each byte in W  glcd@p
//   CLS                              glcd@cls
//   CURSOR page, column              GEN, W                 glcd_cur
//   PRINT items                      each character in W    print
//   PIXEL y, x (value)               GEN, W; 1 or 0 in W    p@xl
//   LCDREAD page, column (value)     GEN, W; the byte in W  glcd@g
#include <cstdint>
#include <string>

void CompilePlotUnplot(int plot);
void CompileBox();
void CompileCircle();
void CompileLine();
void CompileLineto();
void CompileLcdwrite();
void CompileGlcdCls();
// PRINT and CURSOR when the LCD is graphic (GlcdPrint.cpp).
void CompileGlcdPrint();
void CompileGlcdCursor();
void CompilePixel(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileLcdread(std::uint8_t kind, const std::string& name, std::uint8_t bit);
