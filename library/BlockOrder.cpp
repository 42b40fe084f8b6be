#include "library/BlockOrder.h"

#include <iterator>

#include "library/LibraryArrays.h"
#include "library/LibraryBuses.h"
#include "library/LibraryDelays.h"
#include "library/LibraryEeprom.h"
#include "library/LibraryGlcd.h"
#include "library/LibraryIo.h"
#include "library/LibraryLcd.h"
#include "library/LibraryMaths.h"
#include "library/LibraryNumberInput.h"
#include "library/LibraryNumberOutput.h"
#include "library/LibraryNumberOutput16.h"
#include "library/LibraryOneWire.h"
#include "library/LibraryPins.h"
#include "library/LibraryPulses.h"
#include "library/LibrarySerial.h"
#include "library/LibrarySerin.h"
#include "library/LibrarySound.h"
#include "library/LibraryTextCopy16.h"
#include "library/LibraryX10.h"
#include "state/LibraryFlags.h"

namespace {

// The routine blocks in the order they stand in each core's file. Entries
// that run on into the block after them make the order part of their
// function: the entries of a comparison run into one another and into t@st,
// the pin entries into the blocks after them, c@pin into the bit-mask table,
// dv@32w into d@vd, cos into sin, and the 16-bit o@bi into the common exit.
constexpr BlockOrderRow kBlockOrder[] = {
    {"cos", k12}, {"cos", k14 | k16, WriteCosine},
    {"sin", k12 | k14, WriteSineTable}, {"sin", k16, WriteSine16},
    {"fr@out1 fr@out", k14 | k16, WriteFreqout}, {"dtmf@o dtmf@l", k14 | k16, WriteDtmfout},
    {"a@bit", k14 | k16}, {"c2@fb", k14 | k16},
    {"find@address", k14, WriteFindAddress14}, {"inkey", k14 | k16, WriteKeypad},

    // The comparisons; MIN calls t@gt and MAX t@lt, whose blocks stand ahead.
    {"t@eb", k12 | k16}, {"t@ew", k12 | k16}, {"t@e", k12 | k16},
    {"t@geb", kAllCores}, {"t@gew", kAllCores}, {"t@ge", kAllCores},
    {"-t@gt mi@n min@b min@w", k12}, {"-t@gt mi@n", k14 | k16},
    {"t@gtb", kAllCores}, {"t@gtw", kAllCores}, {"t@gt", kAllCores},
    {"t@leb", kAllCores}, {"t@lew", kAllCores}, {"t@le", kAllCores},
    {"-t@lt ma@x max@b max@w", k12}, {"-t@lt ma@x", k14 | k16},
    {"t@ltb", kAllCores}, {"t@ltw", kAllCores}, {"t@lt", kAllCores}, {"t@st", kAllCores},

    {"a@bit", k12}, {"c2@fb", k12}, {"find@address find@addressw", k12, WriteFindAddress12},
    {"inkey", k12, WriteKeypad12},
    {"c@ntn", k12}, {"c@ntn c@nt", k14 | k16, WriteCounter},
    {"glcd@cls", k14, WriteGlcdBlock}, {"glcd_cur", k14, WriteGlcdBlock},
    {"c@nt", k12, WriteCounter12},
    {"lcd@cls lcd@cur", k14 | k16, WriteLcdClearAndCursor}, {"lcd@crs", k14 | k16},

    // Number input and output, text, the LCDs.
    {"valdec@32", k16, WriteValEntries16},
    {"in@bin in@hex in@dec in@bnf in@bin32 in@hex32 in@dec32 in@bnf32", k14 | k16, WriteNumberInput},
    // The 32-bit decimal routines send their digits through send@it, which stands ahead.
    {"-send@it out@dec32 out@sdec32", k14 | k16},
    {"out@sbin32", k14, WriteBinHexOutput14}, {"out@sbin32", k16, WriteNumberOutput16},
    {"out@sdecb", k14, WriteDecimalOutput14}, {"out@float", k14, WriteFloatAndDec32Output14},
    {"sb@strout rep", k14, WriteStringOutput14}, {"sb@strout print@mstr", k16, WriteStringOutput16},
    {"print/graphic", k14 | k16, WriteGlcdBlock}, {"print", k14 | k16, WriteTextLcd},
    {"b@ox", k14 | k16, WriteGlcdBlock}, {"cir@cle", k14 | k16, WriteGlcdBlock},
    {"plot@8", k14 | k16, WriteGlcdBlock}, {"l@ne", k14 | k16, WriteGlcdBlock},
    {"lcd@plot", k14 | k16, WriteGlcdBlock}, {"p@xl", k14 | k16, WriteGlcdBlock},
    {"getbit@pos", k14 | k16, WriteGlcdBlock}, {"glcd@g", k14 | k16, WriteGlcdBlock},
    {"glcd@p", k14 | k16, WriteGlcdBlock}, {"readByte@Xpos", k14 | k16, WriteGlcdBlock},
    {"setup@lcd", k14 | k16, WriteGlcdBlock}, {"check@page", k14 | k16, WriteGlcdBlock},
    {"tg@l", k14 | k16, WriteGlcdBlock}, {"read@status", k14 | k16, WriteGlcdBlock},
    {"mul@8x8", k14, WriteGlcdBlock}, {"go@sub", k12},
    {"but@n", k14, WriteButton14}, {"but@n", k12, WriteButton12},
    {"hbusinb", k14, WriteMsspI2c}, {"businb", k12, WriteSoftI2c12}, {"businb", k14, WriteSoftI2c},
    {"glcd_cur", k16, WriteGlcdBlock}, {"glcd@cls", k16, WriteGlcdBlock},

    // Serial input and output.
    {"serin srin@f srin@ft srin@t srin@s srin@sd srin@d serout sro@t sro@f sro@x sro@gf", k16, WriteSerinSerout16},
    {"serin", k14, WriteSerinSerout14},
    {"rsout@mstr", k16, WriteRsoutText16},
    {"rsout@ rsout rsin2 rsin rsin@st", k14, WriteSoftSerial14},
    {"rsout@ rsout", k16, WriteSoftSerialOutput16},
    {"r@dec2b", k12}, {"r@dec", k12}, {"rsout", k12, WriteSoftSerialOutput12},
    {"rsin2 rsin rsin@st", k16, WriteSoftSerialInput16}, {"rsin2 rsin rsin@st", k12, WriteSoftSerialInput12},
    {"sr@dly", k16, WriteBitDelay16}, {"sr@dly", k12, WriteBitDelay12},
    {"hrsin2 hrsin h@rsin", k16, WriteUsartInput16},
    {"hrsout@mstr", k16, WriteHrsoutText16},
    {"hrsout hrsin hrsin2 hs@par", k14, WriteHardwareSerial14}, {"hrsout", k16, WriteHardwareSerialOutput16},
    {"hs@par", k16, WriteParity16},
    {"hrsinto@2 hrsin@2 h@rsin2", k16, WriteUsart2Input16},
    {"hrsout2@mstr", k16, WriteHrsout2Text16}, {"hrsout@2", k16, WriteHardwareSerial2Output16},
    {"hs@par2", k16, WriteParity2_16},
    {"ch@snd", k14, WriteCharSend14}, {"ch@snd", k16, WriteCharSend16},
    {"ch@rcv", k14, WriteCharReceive14}, {"ch@rcv", k16, WriteCharReceive16},

    // Buses, pulses, EEPROM and program memory.
    {"h@pwm", k14 | k16, WriteHpwm},
    {"ow@in ow@out ow@rst ow@rst1 ow@rst2 ow@fin", k14 | k16, WriteOneWire},
    {"hbusinb", k16, WriteMsspI2c}, {"businb", k16, WriteSoftI2c}, {"but@n", k16, WriteButton16},
    {"pwm@n pwm pot potn p@in p@inn p@out p@outn rc@in rc@inn fl@st", k14, WritePulses14},
    {"pwm@n pwm pot potn p@in p@inn p@out p@outn rc@in rc@inn fl@st", k16, WritePulses16},
    {"ow@out ow@in ow@rst ow@rst1 ow@rst2 ow@fin", k12, WriteOneWire},
    {"pr@dec2b", k12}, {"pr@dec", k12}, {"print", k12, WriteTextLcd12},
    {"potn", k12}, {"pot", k12}, {"p@inn", k12}, {"p@in", k12}, {"p@outn", k12}, {"p@out", k12},
    {"rc@inn", k12}, {"rc@in", k12}, {"fl@st", k12, WriteEdgeCounter},
    {"Ee@rd ee@wr", k14, WriteEeprom14}, {"Ee@rd", k16, WriteEepromRead16}, {"ee@wr", k16, WriteEepromWrite16},
    {"e@strout", k16, WriteEepromText16}, {"e@strstr", k16, WriteEepromTextCopy16},
    {"c@strout", k16, WriteCodeText16}, {"c@strstr", k16, WriteCodeTextCopy16},
    {"c@read", k16, WriteCodeRead16}, {"c@write", k16, WriteCodeWrite16}, {"c@erase", k16},
    {"pwm@n", k12}, {"pwm", k12},
    {"rd@ad", k12, WriteAdin12}, {"rd@ad", k14, WriteAdin14}, {"rd@ad", k16, WriteAdin16},

    // The 12-bit core's arithmetic stands here, ahead of its sounds.
    {"sn@ze", k12}, {"dl@s", k12}, {"sh@in", k12},
    {"ab@s", k12}, {"abs@w", k12}, {"dc@d", k12}, {"nc@d", k12}, {"ncd@w", k12},
    {"max@b", k12}, {"max@w", k12}, {"ma@x", k12, WriteMax12},
    {"min@b", k12}, {"min@w", k12}, {"mi@n", k12}, {"max@min", k12},
    {"sq@r", k12}, {"sqr@w", k12, WriteSquareRootWord12}, {"sh@ot", k12}, {"s@tg", k12, WriteClockPulse12},

    // Sounds, RAM clear, random numbers, shifting, X-10.
    {"noise", kAllCores, WriteSound}, {"snd@2", k14 | k16, WriteSound2},
    {"cl@r", k12}, {"cl@r", k14, WriteClear14}, {"rn@dm", kAllCores},
    {"sh@in8 sh@in sh@ot sh@ot8 b@sht", k14 | k16, WriteShift},
    {"x@in2 x@in x@out2 x@out x@otlt x@zn", k14 | k16, WriteX10},

    // Delays.
    {"sn@ze", k14, WriteSnooze14}, {"sn@ze", k16},
    {"dl@s", k14, WriteSleep14}, {"dl@s", k16, WriteSleep16},
    {"dl@ms", kAllCores, WriteDelayMs},
    {"dl@us", k12, WriteDelayUs12}, {"dl@us", k14, WriteDelayUs14}, {"dl@us", k16, WriteDelayUs16},

    // LOOKUPL, pulses, pins.
    {"l@kl", k12, WriteLookupL12}, {"l@kl", k14 | k16},
    {"p@gen", kAllCores}, {"p@gen2", kAllCores}, {"t@gl", kAllCores},
    {"c@pin", k12 | k14, WritePinNumber}, {"c@pin", k16, WritePinNumber16},
    {"-c@bt dc@d", k14 | k16},
    {"c@bt", k12 | k16}, {"c@bt", k14, WriteBitTable14},

    // Arithmetic.
    {"dig", kAllCores}, {"dig@32", k14 | k16},
    {"l@div", k14, WriteLongDivide14}, {"l@div", k16, WriteLongDivide16},
    {"dv@32", kAllCores},
    {"dv@32w", k12}, {"dv@32w", k14, WriteDivide32Word14}, {"dv@32w", k16, WriteDivide32Word16},
    {"d@vd", kAllCores}, {"al@mul", k14 | k16}, {"m@py", kAllCores}, {"m@py8", k12 | k14}, {"d@vd8", kAllCores}, {"bcd@32", k14 | k16}, {"bcd@16", kAllCores},
    {"r@bs32", k14 | k16}, {"r@bs", kAllCores},
    {"abs@w32", k14 | k16}, {"ab@s", k14 | k16}, {"abs@w", k14 | k16},
    {"n@gt32", k14 | k16}, {"n@gt", k14 | k16}, {"i@zq0", k14 | k16},
    {"dc@d", k14 | k16}, {"nc@d", k14 | k16}, {"ncd@w", k14 | k16},
    {"max@b", k14 | k16}, {"max@w", k14 | k16}, {"ma@x", k14, WriteMax14}, {"ma@x", k16, WriteMax16},
    {"min@b", k14 | k16}, {"min@w", k14 | k16}, {"mi@n", k14 | k16}, {"max@min", k14 | k16},
    {"sq@r", k14 | k16}, {"sqr@w", k14 | k16}, {"sqr@32", k16},
    {"ll@sll", k14 | k16}, {"ll@slr", k14 | k16}, {"l@sh", kAllCores}, {"r@sh", kAllCores},
    {"n@gt", k12}, {"i@zq0", k12}, {"v@g", k12},

    // Pins, then the common exit the pin entries fall into.
    {"high@n", kAllCores}, {"b@hi", kAllCores}, {"low@n", kAllCores}, {"b@lo", kAllCores}, {"input", kAllCores},
    {"i@bi", k12, WriteInputBit12}, {"i@bi", k14}, {"i@bi", k16, WriteInputBit16},
    {"output", kAllCores}, {"out@t", kAllCores},
    {"o@bi", k12, WriteOutputBit12}, {"o@bi", k14 | k16},
    {"i@nt", k12 | k14},
};

std::string_view FirstLabel(std::string_view labels) { return labels.substr(0, labels.find(' ')); }

// The values every block may name: {WD}, an instruction word that clears
// the watchdog when WATCHDOG is on and is a nop otherwise; {CLRWDT}, a line
// that clears the watchdog when it is on and is no line otherwise.
void WriteOrderedBlock(LibraryWriter& w, std::string_view label) {
  const bool watchdog = w.Context().watchdog;
  WriteLibraryBlock(w, label, {{"WD", watchdog ? "clrwdt" : "nop"}, {"CLRWDT", watchdog ? "\tclrwdt" : ""}});
}

// "-t@gt mi@n ...": t@gt is asked for when one of the routines after it is.
void RequestInAdvance(LibraryWriter& w, std::string_view labels) {
  const std::string_view routine = FirstLabel(labels).substr(1);
  for (std::size_t at = labels.find(' '); at != std::string_view::npos;) {
    const std::size_t end = labels.find(' ', at + 1);
    if (w.Requested(labels.substr(at + 1, end == std::string_view::npos ? end : end - at - 1))) {
      w.Request(routine);
      return;
    }
    at = end;
  }
}

} // namespace

std::string BlockOrderFault() {
  for (const BlockOrderRow& row : kBlockOrder) {
    const std::string_view label = FirstLabel(row.labels);
    if (row.write.Given() || label.starts_with('-')) continue;
    if (label.size() != row.labels.size())
      return "the row \"" + std::string(row.labels) + "\" names several blocks without a writer";
    for (CoreSet core : {k12, k14, k16})
      if ((row.cores & core) && !FindLibraryBlock(label, core))
        return "no block " + std::string(label) + " for core set " + std::to_string(core);
  }
  return {};
}

// The order is constant: BlockOrderFault is held empty by the tests
// (BlockOrder), not judged again by every compile.
void WriteBlockOrder(LibraryWriter& w) {
  for (const BlockOrderRow& row : kBlockOrder) {
    if (!(row.cores & w.Core())) continue;
    const std::string_view label = FirstLabel(row.labels);
    if (row.write.plain) row.write.plain(w);
    else if (row.write.labelled) row.write.labelled(w, label);
    else if (label.starts_with('-')) RequestInAdvance(w, row.labels);
    else WriteOrderedBlock(w, label);
  }
}

void ListBlockOrderLabels(std::vector<std::string_view>& keys) {
  for (const BlockOrderRow& row : kBlockOrder) {
    std::string_view labels = row.labels;
    while (!labels.empty()) {
      std::string_view label = FirstLabel(labels);
      labels.remove_prefix(std::min(labels.size(), label.size() + 1));
      if (label.starts_with('-')) label.remove_prefix(1);
      keys.push_back(label.substr(0, label.find('/')));
    }
  }
}
