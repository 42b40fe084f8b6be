// The graphic LCD routines of the 14- and 16-bit cores, one row per block
// (see LibraryBlocks.h): a display of two KS0108-type controllers side by
// side, each of 64 columns and 8 pages of 8 pixel rows, on one 8-bit data
// port with the RS (data or instruction), RW (read or write) and EN (strobe)
// lines and a chip select per controller (CS1 columns 0-63, CS2 64-127).
// library/LibraryGlcd.cpp fills in the lines from the declared pins:
//
// {EN} {RS} {RW} a line as "PORT,bit"; {DT} the data port;
// {ENT} {RST} {RWT} {CS1T} {CS2T} {DTT} the same lines' direction bits, with
// {TRIS1} before and {TRIS0} after them (the 14-bit core reaches the
// direction registers through bank 1; on the 16-bit core these are no lines);
// {LEFT} {RIGHT} {BOTH} the chip-select lines that enable the left, the right
// or both controllers; {PULSE} the width of the enable pulse; {DTIN} the
// data port made an input; {EL} {EH} the error term of LINE; {WD} "clrwdt" or
// "nop"; {CLRWDT} a watchdog line or nothing; {YPOS} the clearing of an
// external print routine's text row, or nothing.
//
// A pixel (x, y) is bit y AND 7 of the byte at page y / 8, column x AND 63
// of the controller that bit 6 of x selects.
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

#include <iterator>

namespace {

constexpr LibraryBlockRow kRows[] = {
    // The clear: both controllers take every command; the column address
    // goes before every data byte. Leaves the display set up again, on and
    // at page 0, column 0.
    {.name = "glcd@cls", .cores = k14 | k16, .guard = "glcd@cls", .helpers = {"i@nt", "setup@lcd", "tg@l", "read@status"}, .disable = "GLCD_CLS",
     .text = "glcd@cls\n"
     "\tbcf {BPF},1\n"
     "\t{rcall} setup@lcd\n"
     "{BOTH}\n"
     "\tmovlw B'00111110'\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "\tclrf {ZQ6}\n"
     "gld@l1 bcf {RS}\n"
     "\tmovfw {ZQ6}\n"
     "\tiorlw B'10111000'\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "\tclrf {ZQ6H}\n"
     "glcd@l2 bcf {RS}\n"
     "\tmovfw {ZQ6H}\n"
     "\tiorlw B'01000000'\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "\tmovlw 0\n"
     "\tbcf {RS}\n"
     "\t{rcall} read@status\n"
     "\tbsf {RS}\n"
     "\t{rcall} tg@l\n"
     "\tincf {ZQ6H},f\n"
     "\tbtfss {ZQ6H},6\n"
     "\t{bra} glcd@l2\n"
     "\tincf {ZQ6},f\n"
     "\tbtfss {ZQ6},3\n"
     "\t{bra} gld@l1\n"
     "\tbcf {RS}\n"
     "\tbcf {BPF},1\n"
     "\t{rcall} setup@lcd\n"
     "{YPOS}\n"
     "\tgoto i@nt"},

    // PRINT's character on the graphic display: the six column bytes of
    // character W (6 bytes a character, 768 a font; _GLCD_FONT the font) at
    // the text column _GLCD_XPOS of the selected page, each through lcdwrite,
    // which steps the column on (from 125 back to 0). {FONTSEL} adds the
    // font's offset; the bytes come from the program's table FONT
    // (glcd@ftbl) or from a serial EEPROM (glcd@fee), and the routine ends
    // with glcd@fend. ZQ2 and ZQ2H are kept (the string routines hold their
    // place in them). W is returned. The driver routines it calls are
    // requested by its writer when it is written.
    {.name = "print/graphic", .cores = k14 | k16, .guard = "print", .helpers = {"i@nt"}, .disable = "PRINT",
     .text = "print movwf {ZQ3H}\n"
     "\t{rcall} setup@lcd\n"
     "\tmovfw _GLCD_XPOS\n"
     "\t{rcall} check@page\n"
     "\tmovfw {ZQ2}\n"
     "\tmovwf {GEN3}\n"
     "\tmovfw {ZQ2H}\n"
     "\tmovwf {GEN3H}\n"
     "14: \tmovfw {ZQ3H}\n"
     "14: \tmovwf {ZQ6}\n"
     "14: \tmovlw 6\n"
     "14: \tcall mul@8x8\n"
     "16: \tmovlw 6\n"
     "16: \tmulwf {ZQ3H}\n"
     "{FONTSEL}", .registers = "PRODH PRODL"},

    // The font in program memory at FONT + the offset (ZQ6H:ZQ6 on the
    // 14-bit core, read through the program memory registers; PRODH:PRODL on
    // the 16-bit core, through the table pointer), one byte a word. {MODS}
    // applies the INVERSE, XOR and OR modifiers (by _GLCD_FLAG bits 0, 1, 2).
    {.name = "glcd@ftbl", .cores = k14 | k16, .guard = "print",
     .text = "14: \tmovlw low FONT\n"
     "14: \taddwf {ZQ6},w\n"
     "14: \tbsf {STATUS},6\n"
     "14: \tmovwf {EEADR}\n"
     "14: \tmovlw high FONT\n"
     "14: \tskpnc\n"
     "14: \taddlw 1\n"
     "14: \tbcf {STATUS},6\n"
     "14: \taddwf {ZQ6H},w\n"
     "14: \tbsf {STATUS},6\n"
     "14: \tmovwf {EEADRH}\n"
     "14: \tbcf {STATUS},6\n"
     "16: \tmovlw low FONT\n"
     "16: \taddwf PRODL,w\n"
     "16: \tmovwf TBLPTRL\n"
     "16: \tmovlw high FONT\n"
     "16: \taddwfc PRODH,w\n"
     "16: \tmovwf TBLPTRH\n"
     "16: \tmovlw upper FONT\n"
     "16: \tclrf TBLPTRU\n"
     "16: \taddwfc TBLPTRU,f\n"
     "\tmovlw 6\n"
     "\tmovwf {ZQ6}\n"
     "14: glcd_l@2 {bank1}\n"
     "14: \tbsf {STATUS},6\n"
     "14: \tbsf {EECON1},7\n"
     "14: \tbsf {EECON1},0\n"
     "14: \tnop\n"
     "14: \tnop\n"
     "14: \t{bank0}\n"
     "14: \tmovfw {EEDATA}\n"
     "14: \tincf {EEADR},f\n"
     "14: \tskpnz\n"
     "14: \tincf {EEADRH},f\n"
     "14: \tbcf {STATUS},6\n"
     "16: glcd_l@2 tblrd*+\n"
     "16: \tmovfw TABLAT\n"
     "\tmovwf {ZQ2}\n"
     "{MODS}\n"
     "\t{rcall} lcdwrite\n"
     "\tdecfsz {ZQ6},f\n"
     "\t{bra} glcd_l@2"},

    // The font in a serial (I2C) EEPROM at the offset as its address, high
    // byte first, through {BUS}out, {BUS}in and {BUS}in2 (the software bus
    // or the MSSP): one transfer sets the chip's address pointer (the control
    // byte {CTRL}, the chip's address, then the address, and a STOP), the
    // next reads six bytes from the pointer on, the last one ending it. A
    // device that does not acknowledge its control byte or the address ends
    // the transfer (carry set), and the character is left out: no byte is
    // written and the text column stays.
    {.name = "glcd@fee", .cores = k14 | k16, .guard = "print",
     .text = "\tmovlw {CTRL}\n"
     "\tcall {BUS}out\n"
     "14: \tmovfw {ZQ6H}\n"
     "16: \tmovfw PRODH\n"
     "\tcall {BUS}out\n"
     "\tskpnc\n"
     "\t{bra} prt@rst\n"
     "14: \tmovfw {ZQ6}\n"
     "16: \tmovfw PRODL\n"
     "\tcall {BUS}out2\n"
     "\tskpnc\n"
     "\t{bra} prt@rst\n"
     "\tmovlw 6\n"
     "\tmovwf {ZQ6}\n"
     "gfe@lp decf {ZQ6},w\n"
     "\tskpnz\n"
     "\t{bra} gfe@last\n"
     "\tcall {BUS}in\n"
     "\t{bra} gfe@got\n"
     "gfe@last call {BUS}in2\n"
     "gfe@got skpnc\n"
     "\t{bra} prt@rst\n"
     "\tmovwf {ZQ2}\n"
     "{MODS}\n"
     "\t{rcall} lcdwrite\n"
     "\tdecfsz {ZQ6},f\n"
     "\t{bra} gfe@lp"},

    // The end of print (ZQ2 and ZQ2H back, at the label {PRTRST} where the
    // EEPROM form has one; W = the character, the carry set for the time-out
    // forms) and lcdwrite: ZQ2 (or W at lcdwrite@wreg) as
    // display data at the current column, _GLCD_XPOS stepped on (125 wraps
    // to 0) and the column sent to the controller that owns it.
    {.name = "glcd@fend", .cores = k14 | k16, .guard = "print",
     .text = "{PRTRST}\tmovfw {GEN3}\n"
     "\tmovwf {ZQ2}\n"
     "\tmovfw {GEN3H}\n"
     "\tmovwf {ZQ2H}\n"
     "lcd@done movfw {ZQ3H}\n"
     "{SETC}\n"
     "\tgoto i@nt\n"
     "lcdwrite movfw {ZQ2}\n"
     "lcdwrite@wreg bcf {RS}\n"
     "\t{rcall} read@status\n"
     "\tbsf {RS}\n"
     "\t{rcall} tg@l\n"
     "\tmovlw 125\n"
     "\tsubwf _GLCD_XPOS,w\n"
     "\tskpnc\n"
     "\t{bra} lcw@wrap\n"
     "\tincf _GLCD_XPOS,f\n"
     "\t{bra} lcw@col\n"
     "lcw@wrap clrf _GLCD_XPOS\n"
     "lcw@col movfw _GLCD_XPOS\n"
     "\t{rcall} check@page\n"
     "\tbcf {RS}\n"
     "\tiorlw B'01000000'\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "\treturn",
     .outputs = "lcdwrite: _GLCD_XPOS lcdwrite@wreg: _GLCD_XPOS"},

    // PRINT AT and CURSOR: GEN = the page, W = the character column. Both
    // controllers take the page; the column (6 pixels a character, modulo
    // 256 then 128) goes to the one that owns it, and into _GLCD_XPOS.
    {.name = "glcd_cur", .cores = k14 | k16, .guard = "glcd_cur", .helpers = {"i@nt", "setup@lcd", "check@page", "tg@l"}, .disable = "GLCD_CURSOR",
     .text = "glcd_cur\n"
     "\t{rcall} setup@lcd\n"
     "\tmovwf _GLCD_XPOS\n"
     "{BOTH}\n"
     "\tbsf {BPF},1\n"
     "\tmovlw B'00111111'\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "\tmovfw {GEN}\n"
     "\tandlw 7\n"
     "\tiorlw B'10111000'\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "14: \tmovfw _GLCD_XPOS\n"
     "14: \tmovwf {ZQ6}\n"
     "14: \tmovlw 6\n"
     "14: \tcall mul@8x8\n"
     "14: \tmovfw {ZQ6}\n"
     "16: \tmovfw _GLCD_XPOS\n"
     "16: \tmullw 6\n"
     "16: \tmovfw PRODL\n"
     "\tandlw 127\n"
     "\tmovwf _GLCD_XPOS\n"
     "\t{rcall} check@page\n"
     "\tiorlw B'01000000'\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "\tgoto i@nt", .registers = "PRODH PRODL"},

    // PRINT AT and CURSOR with a print routine of the program's own
    // (GLCD_EXTERNAL_PRINT): the display set up, and the character column W
    // and page GEN kept in _GLCD_XPOS and _GLCD_YPOS for that routine.
    {.name = "glcd_cur/external", .cores = k14 | k16, .guard = "glcd_cur", .helpers = {"i@nt", "setup@lcd"}, .disable = "GLCD_CURSOR",
     .text = "glcd_cur\n"
     "\t{rcall} setup@lcd\n"
     "\tmovwf _GLCD_XPOS\n"
     "\tmovfw {GEN}\n"
     "\tmovwf _GLCD_YPOS\n"
     "\tgoto i@nt", .registers = "PRODH PRODL"},

    // ZQ6H:ZQ6 = ZQ6 x W; W kept, ZQ0 left 0.
    {.name = "mul@8x8", .cores = k14, .guard = "mul@8x8",
     .text = "mul@8x8 clrf {ZQ6H}\n"
     "\tclrf {ZQ0}\n"
     "\tbsf {ZQ0},3\n"
     "\trrf {ZQ6},f\n"
     "mpy@lp1 skpnc\n"
     "\taddwf {ZQ6H},f\n"
     "\trrf {ZQ6H},f\n"
     "\trrf {ZQ6},f\n"
     "\tdecfsz {ZQ0},f\n"
     "\tgoto mpy@lp1\n"
     "\treturn",
     .outputs = "ZQ6 ZQ6H"},

    // BOX: the eight points of (a, size) for a = 0 to size, the outline of
    // the square of side 2 x size + 1 around (GEN2, GEN2H). The loop ends
    // after a = size, so every size up to 255 ends.
    {.name = "b@ox", .cores = k14 | k16, .guard = "b@ox", .helpers = {"i@nt", "plot@8"}, .disable = "GLCD_BOX",
     .text = "b@ox clrf {ZQ2}\n"
     "\tmovwf {ZQ2H}\n"
     "bx@lp1 {rcall} plot@8\n"
     "\tmovfw {ZQ2}\n"
     "\txorwf {ZQ2H},w\n"
     "\tskpnz\n"
     "\tgoto i@nt\n"
     "\tincf {ZQ2},f\n"
     "\t{bra} bx@lp1"},

    // CIRCLE of radius W around (GEN2, GEN2H): the midpoint circle, a = the
    // offset along one axis from r down, b along the other from 0 up, with
    // the decision value d = 3 - 2r (ZQ1:ZQ1H, signed); plot@8 mirrors each
    // pair into the eight octants. Radius 0 is the centre alone.
    {.name = "cir@cle", .cores = k14 | k16, .guard = "cir@cle", .helpers = {"i@nt", "plot@8"}, .disable = "GLCD_CIRCLE",
     .text = "cir@cle movwf {ZQ3}\n"
     "\tclrf {ZQ2H}\n"
     "\tmovwf {ZQ2}\n"
     "\tmovf {ZQ3},f\n"
     "\tskpz\n"
     "\t{bra} crc@go\n"
     "\t{rcall} plot@8\n"
     "\tgoto i@nt\n"
     "crc@go clrc\n"
     "\trlf {ZQ3},w\n"
     "\tmovwf {ZQ6}\n"
     "\tclrf {ZQ6H}\n"
     "\trlf {ZQ6H},f\n"
     "\tmovfw {ZQ6}\n"
     "\tsublw 3\n"
     "\tmovwf {ZQ1}\n"
     "\tmovfw {ZQ6H}\n"
     "\tskpc\n"
     "\taddlw 1\n"
     "\tsublw 0\n"
     "\tmovwf {ZQ1H}\n"
     "crc@lp1 movfw {ZQ2H}\n"
     "\tsubwf {ZQ2},w\n"
     "\tskpc\n"
     "\tgoto i@nt\n"
     "\t{rcall} plot@8\n"
     "\tbtfss {ZQ1H},7\n"
     "\t{bra} crc@lp2\n"
     "\tmovfw {ZQ2H}\n"
     "\tmovwf {ZQ6}\n"
     "\tclrf {ZQ6H}\n"
     "\tclrc\n"
     "\trlf {ZQ6},f\n"
     "\trlf {ZQ6H},f\n"
     "\tclrc\n"
     "\trlf {ZQ6},f\n"
     "\trlf {ZQ6H},f\n"
     "\tmovlw 6\n"
     "\t{bra} crc@add\n"
     "crc@lp2 movfw {ZQ2}\n"
     "\tsubwf {ZQ2H},w\n"
     "\tmovwf {ZQ6}\n"
     "\tclrf {ZQ6H}\n"
     "\tskpc\n"
     "\tdecf {ZQ6H},f\n"
     "\tclrc\n"
     "\trlf {ZQ6},f\n"
     "\trlf {ZQ6H},f\n"
     "\tclrc\n"
     "\trlf {ZQ6},f\n"
     "\trlf {ZQ6H},f\n"
     "\tdecf {ZQ2},f\n"
     "\tmovlw 10\n"
     "crc@add addwf {ZQ6},f\n"
     "\tskpnc\n"
     "\tincf {ZQ6H},f\n"
     "\tmovfw {ZQ6}\n"
     "\taddwf {ZQ1},f\n"
     "\tskpnc\n"
     "\tincf {ZQ1H},f\n"
     "\tmovfw {ZQ6H}\n"
     "\taddwf {ZQ1H},f\n"
     "crc@lp3 incf {ZQ2H},f\n"
     "\t{bra} crc@lp1"},

    // The eight points (xc +- b, yc +- a) and (xc +- a, yc +- b) around
    // (GEN2, GEN2H), a = ZQ2, b = ZQ2H; plot@it skips those off the display.
    {.name = "plot@8", .cores = k14 | k16, .guard = "plot@8", .helpers = {"lcd@plot"},
     .text = "plot@8\n"
     "{CLRWDT}\n"
     "\tmovfw {ZQ2}\n\taddwf {GEN2H},w\n\tmovwf {GEN}\n\tmovfw {ZQ2H}\n\taddwf {GEN2},w\n\t{rcall} plot@it\n"
     "\tmovfw {ZQ2}\n\taddwf {GEN2H},w\n\tmovwf {GEN}\n\tmovfw {ZQ2H}\n\tsubwf {GEN2},w\n\t{rcall} plot@it\n"
     "\tmovfw {ZQ2}\n\tsubwf {GEN2H},w\n\tmovwf {GEN}\n\tmovfw {ZQ2H}\n\taddwf {GEN2},w\n\t{rcall} plot@it\n"
     "\tmovfw {ZQ2}\n\tsubwf {GEN2H},w\n\tmovwf {GEN}\n\tmovfw {ZQ2H}\n\tsubwf {GEN2},w\n\t{rcall} plot@it\n"
     "\tmovfw {ZQ2H}\n\taddwf {GEN2H},w\n\tmovwf {GEN}\n\tmovfw {ZQ2}\n\taddwf {GEN2},w\n\t{rcall} plot@it\n"
     "\tmovfw {ZQ2H}\n\taddwf {GEN2H},w\n\tmovwf {GEN}\n\tmovfw {ZQ2}\n\tsubwf {GEN2},w\n\t{rcall} plot@it\n"
     "\tmovfw {ZQ2H}\n\tsubwf {GEN2H},w\n\tmovwf {GEN}\n\tmovfw {ZQ2}\n\taddwf {GEN2},w\n\t{rcall} plot@it\n"
     "\tmovfw {ZQ2H}\n\tsubwf {GEN2H},w\n\tmovwf {GEN}\n\tmovfw {ZQ2}\n\tsubwf {GEN2},w\n\t{bra} plot@it"},

    // LINE from (GEN2, GEN2H) to (GENH, W), both ends drawn, 8-connected:
    // steps of GEN3 (x) and GEN3H (y), each 1 or 255, dx = GEN4 and dy =
    // GEN4H the distances (0 to 128, unsigned, so a span of 128 ends too),
    // ZQ1:ZQ1H = 2dx, ZQ2:ZQ2H = 2dy, ZQ6:ZQ6H = k = 2dx - dy and the error
    // term e = {EL}:{EH}, all signed 16-bit. Each pass plots the point, ends
    // at the end point, steps x when k >= e (e += 2dy) and y when e >= dx or
    // dy >= dx (e -= 2dx). GEN2 and GEN2H are left at the end point, where
    // a LINETO goes on from. A line with an end off the display (x of 128 or
    // more, y of 64 or more) draws nothing but still moves that point.
    {.name = "l@ne", .cores = k14 | k16, .guard = "l@ne", .helpers = {"i@nt", "lcd@plot"}, .disable = "GLCD_LINE",
     .text = "l@ne movwf {ZQ3}\n"
     "\tmovfw {GEN2}\n"
     "\tiorwf {GENH},w\n"
     "\tandlw 128\n"
     "\tskpz\n"
     "\t{bra} lne@off\n"
     "\tmovfw {GEN2H}\n"
     "\tiorwf {ZQ3},w\n"
     "\tandlw 192\n"
     "\tskpz\n"
     "\t{bra} lne@off\n"
     "\tclrf {GEN3}\n"
     "\tincf {GEN3},f\n"
     "\tmovfw {GEN2}\n"
     "\tsubwf {GENH},w\n"
     "\tmovwf {GEN4}\n"
     "\tbtfss {GEN4},7\n"
     "\t{bra} lne@sk2\n"
     "\tmovlw 255\n"
     "\tmovwf {GEN3}\n"
     "\tcomf {GEN4},f\n"
     "\tincf {GEN4},f\n"
     "lne@sk2 clrf {GEN3H}\n"
     "\tincf {GEN3H},f\n"
     "\tmovfw {GEN2H}\n"
     "\tsubwf {ZQ3},w\n"
     "\tmovwf {GEN4H}\n"
     "\tbtfss {GEN4H},7\n"
     "\t{bra} lne@sk3\n"
     "\tmovlw 255\n"
     "\tmovwf {GEN3H}\n"
     "\tcomf {GEN4H},f\n"
     "\tincf {GEN4H},f\n"
     "lne@sk3 clrf {ZQ1H}\n"
     "\tclrc\n"
     "\trlf {GEN4},w\n"
     "\tmovwf {ZQ1}\n"
     "\trlf {ZQ1H},f\n"
     "\tclrf {ZQ2H}\n"
     "\tclrc\n"
     "\trlf {GEN4H},w\n"
     "\tmovwf {ZQ2}\n"
     "\trlf {ZQ2H},f\n"
     "\tmovfw {GEN4H}\n"
     "\tsubwf {ZQ1},w\n"
     "\tmovwf {ZQ6}\n"
     "\tmovfw {ZQ1H}\n"
     "\tmovwf {ZQ6H}\n"
     "\tskpc\n"
     "\tdecf {ZQ6H},f\n"
     "\tclrf {EL}\n"
     "\tclrf {EH}\n"
     "lne@mnlp movfw {GEN2H}\n"
     "\tmovwf {GEN}\n"
     "\tmovfw {GEN2}\n"
     "\t{rcall} plot@it\n"
     "\tmovfw {GEN2}\n"
     "\txorwf {GENH},w\n"
     "\tskpz\n"
     "\t{bra} lne@1\n"
     "\tmovfw {GEN2H}\n"
     "\txorwf {ZQ3},w\n"
     "\tskpnz\n"
     "\tgoto i@nt\n"
     "lne@1 movfw {ZQ6H}\n"
     "\txorlw 128\n"
     "\tmovwf {ZQ7}\n"
     "\tmovfw {EH}\n"
     "\txorlw 128\n"
     "\tsubwf {ZQ7},w\n"
     "\tskpz\n"
     "\t{bra} lne@skp1\n"
     "\tmovfw {EL}\n"
     "\tsubwf {ZQ6},w\n"
     "lne@skp1 skpc\n"
     "\t{bra} lne@2\n"
     "\tmovfw {GEN3}\n"
     "\taddwf {GEN2},f\n"
     "\tmovfw {ZQ2}\n"
     "\taddwf {EL},f\n"
     "\tskpnc\n"
     "\tincf {EH},f\n"
     "\tmovfw {ZQ2H}\n"
     "\taddwf {EH},f\n"
     "lne@2 movfw {GEN4}\n"
     "\tsubwf {GEN4H},w\n"
     "\tskpnc\n"
     "\t{bra} lne@4\n"
     "\tmovfw {EH}\n"
     "\txorlw 128\n"
     "\tmovwf {ZQ7}\n"
     "\tmovlw 128\n"
     "\tsubwf {ZQ7},w\n"
     "\tskpz\n"
     "\t{bra} lne@3\n"
     "\tmovfw {GEN4}\n"
     "\tsubwf {EL},w\n"
     "lne@3 skpc\n"
     "\t{bra} lne@mnlp\n"
     "lne@4 movfw {GEN3H}\n"
     "\taddwf {GEN2H},f\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf {EL},f\n"
     "\tskpc\n"
     "\tdecf {EH},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tsubwf {EH},f\n"
     "\t{bra} lne@mnlp\n"
     "lne@off movfw {GENH}\n"
     "\tmovwf {GEN2}\n"
     "\tmovfw {ZQ3}\n"
     "\tmovwf {GEN2H}\n"
     "\tgoto i@nt", .registers = "PRODH PRODL"},

    // PLOT and UNPLOT: GEN = y, W = x; BPF bit 2 draws (set) or erases.
    // A point with x of 128 or more, or y of 64 or more, is off the display
    // and skipped. The byte is read, one bit changed and written back.
    {.name = "lcd@plot", .cores = k14 | k16, .guard = "lcd@plot", .helpers = {"i@nt", "getbit@pos", "setup@lcd", "read@status"}, .disable = "GLCD_PLOT",
     .text = "lcd@plot bsf {BPF},2\n"
     "\t{bra} plot@it\n"
     "lcd@unplot bcf {BPF},2\n"
     "plot@it movwf {ZQ4H}\n"
     "\tbtfsc {ZQ4H},7\n"
     "\tgoto i@nt\n"
     "\tbtfsc {GEN},6\n"
     "\tgoto i@nt\n"
     "\tbtfsc {GEN},7\n"
     "\tgoto i@nt\n"
     "\t{rcall} setup@lcd\n"
     "\t{rcall} getbit@pos\n"
     "\tclrf {ZQ4H}\n"
     "\tincf {GEN},f\n"
     "\tsetc\n"
     "plt@msk rlf {ZQ4H},f\n"
     "\tdecfsz {GEN},f\n"
     "\t{bra} plt@msk\n"
     "\tmovfw {ZQ4H}\n"
     "\tbtfss {BPF},2\n"
     "\t{bra} plt@clr\n"
     "\tiorwf {ZQ5},w\n"
     "\t{bra} plt@wr\n"
     "plt@clr xorlw 255\n"
     "\tandwf {ZQ5},w\n"
     "plt@wr bcf {RS}\n"
     "\t{rcall} read@status\n"
     "\tbsf {RS}\n"
     "\t{rcall} tg@l\n"
     "\tgoto i@nt"},

    // PIXEL: GEN = y, W = x; W = ZQ7 = 1 when the pixel is set, else 0 (also
    // for a point off the display).
    {.name = "p@xl", .cores = k14 | k16, .guard = "p@xl", .helpers = {"i@nt", "getbit@pos", "setup@lcd"}, .disable = "GLCD_PIXEL",
     .text = "p@xl movwf {ZQ4H}\n"
     "\tclrf {ZQ7}\n"
     "\tbtfsc {ZQ4H},7\n"
     "\t{bra} pxl@off\n"
     "\tmovlw 192\n"
     "\tandwf {GEN},w\n"
     "\tskpz\n"
     "\t{bra} pxl@off\n"
     "\tmovfw {ZQ4H}\n"
     "\t{rcall} setup@lcd\n"
     "\t{rcall} getbit@pos\n"
     "\tincf {GEN},f\n"
     "pxl@lp clrc\n"
     "\trrf {ZQ5},f\n"
     "\tdecfsz {GEN},f\n"
     "\t{bra} pxl@lp\n"
     "\tmovlw 0\n"
     "\tskpnc\n"
     "\tmovlw 1\n"
     "\tmovwf {ZQ7}\n"
     "\tgoto i@nt\n"
     "pxl@off movlw 0\n"
     "\tgoto i@nt"},

    // The byte that holds pixel (W, GEN): selects its controller, page
    // ZQ4 = y / 8 and column ZQ5H = x AND 63, and reads it: W = ZQ5 = the
    // byte, GEN = y AND 7, the column left where it was read.
    {.name = "getbit@pos", .cores = k14 | k16, .guard = "getbit@pos",
     .helpers = {"i@nt", "setup@lcd", "check@page", "read@Byte"}, .disable = "GLCD_GETPOS",
     .text = "getbit@pos movwf {ZQ5H}\n"
     "\t{rcall} check@page\n"
     "\tclrc\n"
     "\trrf {GEN},w\n"
     "\tmovwf {ZQ4}\n"
     "\tclrc\n"
     "\trrf {ZQ4},f\n"
     "\tclrc\n"
     "\trrf {ZQ4},f\n"
     "\tmovlw 7\n"
     "\tandwf {GEN},f\n"
     "\tmovlw 7\n"
     "\tandwf {ZQ4},f\n"
     "\tmovlw B'10111000'\n"
     "\tiorwf {ZQ4},w\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "\tmovlw B'00111111'\n"
     "\tandwf {ZQ5H},f\n"
     "\tmovlw B'01000000'\n"
     "\tiorwf {ZQ5H},w\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "\tmovfw {ZQ5H}\n"
     "\t{bra} read@Byte",
     .outputs = "GEN ZQ4 ZQ5 ZQ5H"},

    // LCDREAD: GEN = page, W = column; W = ZQ7 = the byte there. Only the
    // page's low three bits and the column's low seven count, so no value
    // becomes another command.
    {.name = "glcd@g", .cores = k14 | k16, .guard = "glcd@g", .helpers = {"i@nt", "setup@lcd", "check@page", "read@Byte"}, .disable = "GLCD_GETBYTE",
     .text = "glcd@g {rcall} setup@lcd\n"
     "\tmovwf {ZQ3H}\n"
     "\t{rcall} check@page\n"
     "\tmovfw {GEN}\n"
     "\tandlw 7\n"
     "\tiorlw B'10111000'\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "\tmovfw {ZQ3H}\n"
     "\tandlw 63\n"
     "\tiorlw B'01000000'\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "\tmovfw {ZQ3H}\n"
     "\tandlw 63\n"
     "\t{rcall} read@Byte\n"
     "\tmovwf {ZQ7}\n"
     "\tgoto i@nt"},

    // LCDWRITE: GEN = page, GENH = column, W = the byte; GENH steps on, so
    // the values of a list go to successive columns.
    {.name = "glcd@p", .cores = k14 | k16, .guard = "glcd@p", .helpers = {"i@nt", "setup@lcd", "check@page", "tg@l"}, .disable = "GLCD_PUTBYTE",
     .text = "glcd@p {rcall} setup@lcd\n"
     "\tmovwf {ZQ4}\n"
     "\tmovfw {GENH}\n"
     "\t{rcall} check@page\n"
     "\tmovfw {GEN}\n"
     "\tandlw 7\n"
     "\tiorlw B'10111000'\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "\tmovfw {GENH}\n"
     "\tandlw 63\n"
     "\tiorlw B'01000000'\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "\tmovfw {ZQ4}\n"
     "\t{rcall} read@status\n"
     "\tbsf {RS}\n"
     "\t{rcall} tg@l\n"
     "\tincf {GENH},f\n"
     "\tgoto i@nt"},

    // The byte at column W of the selected controller and page: a dummy read
    // (the controller answers the first read after an address with what it
    // held before), then the read; the column is set back after each. W =
    // ZQ5 = the byte; RS left high.
    {.name = "readByte@Xpos", .cores = k14 | k16, .guard = "read@Byte", .helpers = {"i@nt", "tg@l", "read@status"}, .disable = "GLCD_READBYTE",
     .text = "{RBX}\n"
     "read@Byte movwf {ZQ5H}\n"
     "\t{rcall} read@it\n"
     "\t{rcall} read@it\n"
     "\tbsf {RS}\n"
     "\tmovfw {ZQ5}\n"
     "\treturn\n"
     "read@it {rcall} read@status\n"
     "\tbsf {RS}\n"
     "\tbsf {RW}\n"
     "{DTIN}\n"
     "\tbsf {EN}\n"
     "\t{WD}\n"
     "\tmovfw {DT}\n"
     "\tmovwf {ZQ5}\n"
     "\tbcf {EN}\n"
     "{TRIS1}\n"
     "\tclrf {DTT}\n"
     "{TRIS0}\n"
     "\tbcf {RW}\n"
     "\tbcf {RS}\n"
     "\tmovlw B'01000000'\n"
     "\tiorwf {ZQ5H},w\n"
     "\t{rcall} read@status\n"
     "\t{bra} tg@l",
     .outputs = "ZQ5"},

    // The set-up, once (BPF bit 1): the lines made outputs, both controllers
    // enabled, then page 0, column 0, start line 0 and display on. W is kept;
    // RS is left low on both paths.
    {.name = "setup@lcd", .cores = k14 | k16, .guard = "setup@lcd", .helpers = {"tg@l", "read@status"}, .disable = "GLCD_SETUP",
     .text = "setup@lcd\n"
     "{CLRWDT}\n"
     "\tbtfsc {BPF},1\n"
     "\t{bra} skp@gcsin\n"
     "\tmovwf {ZQ5H}\n"
     "{TRIS1}\n"
     "\tbcf {ENT}\n"
     "\tbcf {RST}\n"
     "\tbcf {RWT}\n"
     "\tbcf {CS1T}\n"
     "\tbcf {CS2T}\n"
     "\tclrf {DTT}\n"
     "{TRIS0}\n"
     "\tbsf {BPF},1\n"
     "\tbcf {EN}\n"
     "\tbcf {RW}\n"
     "\tbcf {RS}\n"
     "{BOTH}\n"
     "\tclrf _GLCD_XPOS\n"
     "\tmovlw B'10111000'\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "\tmovlw B'01000000'\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "\tmovlw B'11000000'\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "\tmovlw B'00111111'\n"
     "\t{rcall} read@status\n"
     "\t{rcall} tg@l\n"
     "\tmovfw {ZQ5H}\n"
     "skp@gcsin bcf {RS}\n"
     "\treturn",
     .outputs = "_GLCD_XPOS"},

    // The controller of column W (bit 6): W kept.
    {.name = "check@page", .cores = k14 | k16, .guard = "check@page", .disable = "GLCD_CHECK_PAGE",
     .text = "check@page\n"
     "14: \tmovwf {GPR}\n"
     "14: \tbtfsc {GPR},6\n"
     "16: \tbtfsc WREG,6\n"
     "\t{bra} en@right\n"
     "{LEFT}\n"
     "\treturn\n"
     "en@right\n"
     "{RIGHT}\n"
     "\treturn"},

    // W onto the bus inside one enable pulse; the controller takes it on the
    // falling edge. W kept.
    {.name = "tg@l", .cores = k14 | k16, .guard = "tg@l", .disable = "GLCD_STROBE",
     .text = "tg@l bsf {EN}\n"
     "\tmovwf {DT}\n"
     "{PULSE}\n"
     "\tbcf {EN}\n"
     "\treturn"},

    // Waits while the selected controller is busy (status bit 7), 256 polls
    // at most; leaves the bus an output driving 0 and RW low. W kept.
    {.name = "read@status", .cores = k14 | k16, .guard = "read@status",
     .text = "read@status bsf {RW}\n"
     "{DTIN}\n"
     "\tclrf {ZQ0}\n"
     "r@slp1 bsf {EN}\n"
     "\t{WD}\n"
     "\tbcf {EN}\n"
     "\tbtfss {DT},7\n"
     "\t{bra} r@sdone\n"
     "\tincfsz {ZQ0},f\n"
     "\t{bra} r@slp1\n"
     "r@sdone\n"
     "{TRIS1}\n"
     "\tclrf {DTT}\n"
     "{TRIS0}\n"
     "\tclrf {DT}\n"
     "\tbcf {RW}\n"
     "\treturn"},
};

} // namespace

LibraryBlockTable LibraryBlocksGlcd() { return {kRows, std::size(kRows)}; }
