#pragma once
// Library routine blocks as data: one row per block and core.
//
// A row holds a block's name (its first label, so a search for "dl@ms" finds
// it), the cores whose library writes its text, the label of the routine whose
// request brings it in, the labels of the routines it needs (requested before
// the disable test), the #DISABLE keyword that replaces it by
// "<KEYWORD>#REQ = 1", and its text: instruction lines as the library file
// holds them ("\tmovwf {ZQ0}"; a label stands in column 1, "dl@ms clrf
// {ZQ1H}"), separated by '\n', with {NAME} for the RAM address of NAME in
// decimal or for a value the caller passes by name. A block whose text two
// cores share is one row whose core set names both. Routines are named by
// their labels, as a generator asks for them (emit/Routines.h); a label that
// no request answers to stops the writer the first time the rows are read.
//
// A row that serves several cores holds their text side by side: a line
// marked "12: ", "14: ", "16: " or for several cores ("14/16: ") belongs to
// those cores alone, and a dialect word stands for the core's own form of a
// line the cores share (12-bit / 14-bit / 16-bit):
//   {bra}     the short jump             goto / goto / bra
//   {rcall}   the short call             call / call / rcall
//   {rlf}     rotate left through carry  rlf / rlf / rlcf
//   {rrf}     rotate right through carry rrf / rrf / rrcf
//   {skpc}    skip if carry              btfss {STATUS},0 / skpc / skpc
//   {skpnc}   skip if no carry           btfsc {STATUS},0 / skpnc / skpnc
//   {return}  return with W as it is    retlw 0 / return / return
//   {indf}    the indirect register      {INDF} / {INDF} / {INDF0}
// (the 12-bit rows write the carry tests out and return with retlw 0; {indf}
// is a register the writer puts in like any {NAME}).
//
// A relative jump names its target instead of counting to it: "\tgoto
// {to:wait}" jumps to the line that begins with {at:wait} ("{at:wait}\tbtfss
// {ZQ0},0"), "\tgoto {next}" to the line after it (two cycles in one word).
// The reader writes the offset ("$ - 3"), counted on each core in the lines
// that core keeps. "{after}" is the line after the text (whatever the writer
// puts next), and "{to:BLOCK:NAME}" the line {at:NAME} of the block BLOCK,
// which the writer puts right after this one. A line whose instruction is a
// placeholder ("\t{LEAVE}") is counted as the writer fills it: the check of
// the rows takes it for one instruction, and the writer's values are put in
// before the jumps are counted.
//
// A line that holds {if:NAME} is written only when the writer gives NAME a
// value other than "" and "0"; {if:!NAME} only when it does not. A target
// ({at:NAME}) on a line left out, by its condition or by a value that
// empties it, names the next line written. The check of the rows reads the
// rows with every condition met: the {if:NAME} lines in, the {if:!NAME}
// lines out (alternatives that carry one target put it on the {if:NAME}
// line).
//
// Blocks that come in variants (a shape, a crystal) are rows named
// "<label>/<variant>", such as "dl@us/loop"; parts that other rows take in
// are named by a label they serve ("rsin2/wait").
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "library/LibraryWriter.h"

struct LibraryBlockRow {
  std::string_view name;
  CoreSet cores;
  std::string_view guard;       // empty: the caller decides when it is written
  std::string_view helpers[6];  // requested before the disable test; unused slots empty
  std::string_view disable;     // the #DISABLE keyword; empty: no #DISABLE form
  std::string_view text;
  // The RAM the routine leaves for its caller (its results, and values it
  // takes and hands back changed), names separated by spaces, one bit as
  // "BPF,3": a caller may hold them across a call to the row's labels and
  // read what the routine left there (library/LibraryCallCheck.h). Names
  // after "label:" are that label's alone ("ZQ2 pr@lp: ZQ3").
  std::string_view outputs = {};
  // The work registers (emit/WorkRegisters.h: PRODL, TBLPTRL, FSR1L ...)
  // its text uses, named or implied, names separated by spaces, "label:" as
  // in outputs: an interrupt handler that calls it shares them with the
  // code it interrupts (driver/InterruptSharing.h).
  std::string_view registers = {};
  // Where its writes through a pointer whose value it takes from its caller
  // may reach: "variables" (the program's own variables: a string, an
  // array), "registers" (special function registers alone: a pin's port
  // and direction) or RAM names ("FP#BCD*": every name that begins so),
  // "label:" as in outputs. A routine that
  // writes through such a pointer and declares nothing may write any byte
  // (library/LibraryCallCheck.h).
  std::string_view walks = {};
};

struct LibraryBlockTable {
  const LibraryBlockRow* rows;
  std::size_t count;
};

// The quarter-wave sine table of the 12- and 14-bit sin blocks as retlw
// words, 127 x sin(i x 90/64 degrees) for i = 0 to 64: the last lines of
// their rows' text.
#define SINE_TABLE_RETLW \
     "\tdt 0,3,6,9,12,16,19,22,25,28,31\n" \
     "\tdt 34,37,40,43,46,49,51,54,57,60\n" \
     "\tdt 63,65,68,71,73,76,78,81,83,85\n" \
     "\tdt 88,90,92,94,96,98,100,102,104\n" \
     "\tdt 106,107,109,111,112,113,115,116,117\n" \
     "\tdt 118,120,121,122,122,123,124,125\n" \
     "\tdt 125,126,126,126,127,127,127,127"

// The rows of each family's blocks, the cores side by side (and, in
// LibraryBlocks12/14/16, the few blocks only one core has); LibraryBlocks.cpp
// searches them all, in the order LibraryBlockTables() gives.
LibraryBlockTable LibraryBlocks12();
LibraryBlockTable LibraryBlocks14();
LibraryBlockTable LibraryBlocks16();
LibraryBlockTable LibraryBlocksMaths();
LibraryBlockTable LibraryBlocksDelays();
LibraryBlockTable LibraryBlocksPins();
LibraryBlockTable LibraryBlocksArrays();
LibraryBlockTable LibraryBlocksOutput();
LibraryBlockTable LibraryBlocksCompare();
LibraryBlockTable LibraryBlocksInput();
LibraryBlockTable LibraryBlocksIo();
LibraryBlockTable LibraryBlocksPulses();
LibraryBlockTable LibraryBlocksSound();
LibraryBlockTable LibraryBlocksEeprom();
LibraryBlockTable LibraryBlocksLcd();
LibraryBlockTable LibraryBlocksGlcd();
LibraryBlockTable LibraryBlocksBuses();
LibraryBlockTable LibraryBlocksX10();
LibraryBlockTable LibraryBlocksSerial();

// Every table above, in the order they are searched.
std::vector<LibraryBlockTable> LibraryBlockTables();

// The row of a block for a core; null when the core has none by that name.
const LibraryBlockRow* FindLibraryBlock(std::string_view name, CoreSet core);

// Runs the block protocol of the writer's core for the named block: nothing
// unless its guard is set; its helpers requested; its #REQ line when it is
// disabled; else its text. A caller adds what a disabled form needs besides
// its #REQ line. A name the core lacks is a fault of the writer (it aborts).
BlockState WriteLibraryBlock(LibraryWriter& w, std::string_view name,
                             std::initializer_list<TemplateValue> values = {});

// The row's text as the core writes it: the lines marked for other cores
// left out, the marks taken off, the dialect words and the jump offsets put
// in (its {NAME} placeholders stay for the writer).
std::string LibraryBlockText(const LibraryBlockRow& row, CoreSet core);

// The same with the given values put in for their placeholders first, so
// that a jump over a line the writer fills ("\t{LEAVE}") or a jump inside a
// value ("goto {after}") is counted over the lines that are written (the
// other placeholders stay for the writer).
std::string LibraryBlockText(const LibraryBlockRow& row, CoreSet core,
                             std::initializer_list<TemplateValue> values);

// The same for a bare text; a fault in it (a jump whose offset cannot be
// computed) is described in `fault`, else `fault` is left empty.
std::string ExpandLibraryText(std::string_view text, CoreSet core, std::string& fault);

// A row's text with the given values put in and its conditions met (marks,
// dialect words and the other placeholders still in it), for a value another
// row's line takes in ("{WAIT}"): its lines are then read with that row's.
// A name the core lacks is a fault of the writer.
std::string LibraryRowText(std::string_view name, CoreSet core,
                           std::initializer_list<TemplateValue> values = {});

// Lines that spend `cycles` cycles and do nothing else, two cycles a word
// ("\t{bra} {next}") and a nop for an odd one (last, or first), as a value
// for a row's line.
std::string FillerLines(int cycles, bool nopFirst = false);

// The one-word line that takes two cycles, a jump to the next word: "\t{bra}
// {next}" as the core reads it.
const std::string& TwoCycleLine(CoreSet core);

// The fault the check of the rows finds in a row's text on a core, or empty:
// the reading above, with each line the writer fills taken for one
// instruction (its values are counted when the row is written).
std::string LibraryRowFault(const LibraryBlockRow& row, CoreSet core);

// Text a writer builds in code, read as a row's text is (marks, dialect
// words, jumps by name); a jump it cannot count is a fault of the writer.
std::string LibraryText(CoreSet core, std::string_view text);

// The first step of the protocol: false when the row's guard is not set;
// else its helpers are requested and true.
bool RequestRowRoutines(LibraryWriter& w, const LibraryBlockRow& row);

// Writes the named block's text whatever its guard says.
void WriteLibraryBlockText(LibraryWriter& w, std::string_view name,
                           std::initializer_list<TemplateValue> values = {});
