// Routine blocks of the software I2C bus (BUSIN, BUSOUT and the bus
// primitives) on the three cores, one row each (see LibraryBlocks.h);
// LibraryBuses.cpp fills their values and puts them in their places.
//
// One call moves one byte; BPF keeps the state of the transfer between
// calls. 14- and 16-bit cores: bit 2 raw read (no acknowledge clock), bit 4
// last byte (the "2" entries), bit 5 read started, bit 6 control byte held in
// GPR, bit 7 START and control byte sent. 12-bit core: bit 2 control byte
// held, bit 3 read direction, bit 4 started, bit 5 last byte, bit 6 raw read.
// ZQ1 is the shift register and the byte read, ZQ1H the bit counter, ZQ3 the
// byte held while the START goes out; carry and ZQ4 bit 0 report a missing
// acknowledge (set), which ends the transfer with a STOP.
//
// A line is pulled low by its latch at 0 and its pin an output, and released
// by making the pin an input (the pull-up makes the high level). Every line
// change is followed by {PAD}, so that two changes are never closer than the
// standard-mode minimum (4.7 us) at the crystal.
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

#include <iterator>

namespace {
constexpr std::uint8_t k12 = kLibraryCore12;
constexpr std::uint8_t k14 = kLibraryCore14;
constexpr std::uint8_t k16 = kLibraryCore16;
constexpr std::uint8_t k14_16 = kLibraryCore14 | kLibraryCore16;

constexpr LibraryBlockRow kRows[] = {
    // 14- and 16-bit cores. The line drivers {CKL} {CKH} {DAH} {DAL} are
    // the core's lines for the pins (bank 1 selected for a TRIS write on the
    // 14-bit core, the register 18 above the port on the 16-bit core) and
    // end at b@rst, which pads the change and returns with bank 0.
    {"businb", k14_16, "businb", {}, "BUSINB",
     "businb\n"
     "\tbcf {BPF},4\n"
     "\tbsf {BPF},5\n"
     "\tbsf {BPF},6\n"
     "\tbsf {BPF},7\n"
     "\tbsf {BPF},2\n"
     "\t{bra} bus@ina"},
    {"busin2", k14_16, "busin", {"i@nt"}, "BUSIN",
     "busin2 bsf {BPF},4\n"
     "\tbtfss {BPF},4\n"
     "busin bcf {BPF},4\n"
     "\tbtfsc {BPF},5\n"
     "\t{bra} bsi@aw\n"
     "\tbsf {BPF},5\n"
     "\t{rcall} i2c@start\n"
     "\tskpnc\n"
     "\t{bra} bus@stp\n"
     "bsi@aw bcf {BPF},2\n"
     "bus@ina movlw 8\n"
     "\tmovwf {ZQ1H}\n"
     "bsi@lp0 {rcall} b@gb\n"
     "14: \trlf {ZQ1},f\n"
     "16: \trlcf {ZQ1},f\n"
     "\tdecfsz {ZQ1H},f\n"
     "\t{bra} bsi@lp0\n"
     "\tbtfsc {BPF},2\n"
     "\t{bra} bsi@sk2\n"
     "\tbtfsc {BPF},4\n"
     "\t{bra} bsi@ska\n"
     "bus@ack {rcall} b@dal\n"
     "bsi@ska {rcall} b@ckh\n"
     "\t{rcall} b@ckl\n"
     "\tbtfsc {BPF},4\n"
     "\t{rcall} bus@stp\n"
     "bsi@sk2 {rcall} b@dah\n"
     "\tclrc\n"
     "\tmovf {ZQ1},w\n"
     "\t{bra} i2c@fin"},
    {"busoutb", k14_16, "busoutb", {}, "BUSOUTB",
     "busoutb\n"
     "\tbsf {BPF},5\n"
     "\tbsf {BPF},6\n"
     "\tbsf {BPF},7\n"
     "\t{bra} busout"},
    {"busout2", k14_16, "busout", {"i@nt"}, "BUSOUT",
     "busout2 bsf {BPF},4\n"
     "\tbtfss {BPF},4\n"
     "busout bcf {BPF},4\n"
     "\tbtfsc {BPF},6\n"
     "\t{bra} bso@aw\n"
     "\tandlw 254\n"
     "\tmovwf {GPR}\n"
     "\tbsf {BPF},6\n"
     "\tclrc\n"
     "\t{bra} i2c@fin\n"
     "bso@aw btfsc {BPF},7\n"
     "\t{bra} bso@aw2\n"
     "\tmovwf {ZQ3}\n"
     "\tbsf {BPF},7\n"
     "\t{rcall} i2c@start\n"
     "\tskpnc\n"
     "\t{bra} bus@stp\n"
     "\tmovf {ZQ3},w\n"
     "bso@aw2 {rcall} b@wrtc\n"
     "\tskpnc\n"
     "\t{bra} bus@stp\n"
     "\tbtfss {BPF},4\n"
     "\t{bra} i2c@fin\n"
     "bus@stp {rcall} b@dal\n"
     "\t{rcall} b@ckh\n"
     "\tbcf {BPF},6\n"
     "\tbcf {BPF},7\n"
     "\tbcf {BPF},5\n"
     "\tbcf {BPF},2\n"
     "\t{rcall} b@dah\n"
     "i2c@fin\n"
     "\tbsf {ZQ4},0\n"
     "\tskpc\n"
     "\tbcf {ZQ4},0\n"
     "\tgoto i@nt\n"
     "i2c@start\n"
     "\t{rcall} bus@strt\n"
     "\tmovf {GPR},w\n"
     "\tbtfsc {BPF},5\n"
     "\tiorlw 1\n"
     "b@wrtc movwf {ZQ1}\n"
     "\tmovlw 8\n"
     "\tmovwf {ZQ1H}\n"
     "14: bso@gb rlf {ZQ1},f\n"
     "16: bso@gb rlcf {ZQ1},f\n"
     "\tskpc\n"
     "\t{bra} bso@lo\n"
     "\t{rcall} b@dah\n"
     "\t{bra} bso@ch\n"
     "bso@lo {rcall} b@dal\n"
     "bso@ch {rcall} b@ckh\n"
     "\t{rcall} b@ckl\n"
     "\tdecfsz {ZQ1H},f\n"
     "\t{bra} bso@gb\n"
     "\t{rcall} b@dah\n"
     "b@gb {rcall} b@ckh\n"
     "\t{WD}\n"
     "\tclrc\n"
     "\tbtfsc {SDA}\n"
     "\tsetc\n"
     "\t{rcall} b@ckl\n"
     "\treturn\n"
     "bus@strt\n"
     "\t{rcall} b@dah\n"
     "\t{rcall} b@ckh\n"
     "\t{rcall} b@dal\n"
     "b@ckl\n"
     "{CKL}\n"
     "b@ckh\n"
     "{CKH}\n"
     "b@dah\n"
     "{DAH}\n"
     "b@dal\n"
     "{DAL}\n"
     "b@rst\n"
     "14: \tbcf {STATUS},5\n"
     "{PAD}\n"
     "\treturn"},

    // 12-bit core: two stack levels, so the line actions are written in
    // place ({RDA} release SDA, {LDA} SDA low, {HCL} SCL high, {LCL} SCL low,
    // each with its pad); the routines the program calls call only b@strt,
    // b@cw, b@gb and bus@stp.
    {"businb", k12, "businb", {}, {},
     "businb\n"
     "\tbcf {BPF},5\n"
     "\tbsf {BPF},3\n"
     "\tbsf {BPF},2\n"
     "\tbsf {BPF},4\n"
     "\tbsf {BPF},6\n"
     "\tgoto bus@ina"},
    {"busin", k12, "busin", {"i@nt"}, {},
     "busin2 bsf {BPF},5\n"
     "\tgoto $ + 2\n"
     "busin \tbcf {BPF},5\n"
     "\tbtfsc {BPF},3\n"
     "\tgoto bsi@rd\n"
     "\tbsf {BPF},3\n"
     "\tcall b@strt\n"
     "\tbtfsc {STATUS},0\n"
     "\tgoto bus@stp\n"
     "bsi@rd bcf {BPF},6\n"
     "bus@ina movlw 8\n"
     "\tmovwf {ZQ1H}\n"
     "bsi@lp call b@gb\n"
     "\trlf {ZQ1},f\n"
     "\tdecfsz {ZQ1H},f\n"
     "\tgoto bsi@lp\n"
     "\tbtfsc {BPF},6\n"
     "\tgoto bus@ska\n"
     "\tbtfsc {BPF},5\n"
     "\tgoto b@il\n"
     "bus@ack\n"
     "{LDA}\n"
     "b@il\n"
     "{HCL}\n"
     "{LCL}\n"
     "\tbtfsc {BPF},5\n"
     "\tcall bus@stp\n"
     "bus@ska\n"
     "{RDA}\n"
     "\tclrc\n"
     "\tgoto i2c@fin"},
    {"busoutb", k12, "busoutb", {}, {},
     "busoutb\n"
     "\tbsf {BPF},3\n"
     "\tbsf {BPF},2\n"
     "\tbsf {BPF},4\n"
     "\tgoto busout"},
    {"bus@strt", k12, "bus@strt", {}, {},
     "bus@strt\n"
     "{RDA}\n"
     "{HCL}\n"
     "{LDA}\n"
     "{LCL}\n"
     "\tretlw 0"},
    {"busout", k12, "busout", {"i@nt"}, {},
     "busout2 bsf {BPF},5\n"
     "\tgoto $ + 2\n"
     "busout bcf {BPF},5\n"
     "\tbtfsc {BPF},2\n"
     "\tgoto bso@aw\n"
     "\tandlw 254\n"
     "\tmovwf {GPR}\n"
     "\tbsf {BPF},2\n"
     "\tbcf {STATUS},0\n"
     "\tgoto i2c@fin\n"
     "bso@aw btfsc {BPF},4\n"
     "\tgoto bso@aw2\n"
     "\tmovwf {ZQ3}\n"
     "\tbsf {BPF},4\n"
     "\tcall b@strt\n"
     "\tbtfsc {STATUS},0\n"
     "\tgoto bus@stp\n"
     "\tmovf {ZQ3},w\n"
     "bso@aw2 call b@cw\n"
     "\tbtfsc {STATUS},0\n"
     "\tgoto bus@stp\n"
     "\tbtfss {BPF},5\n"
     "\tgoto i2c@fin\n"
     "bus@stp\n"
     "{LDA}\n"
     "{HCL}\n"
     "\tbcf {BPF},2\n"
     "\tbcf {BPF},4\n"
     "\tbcf {BPF},3\n"
     "\tbcf {BPF},6\n"
     "{RDA}\n"
     "i2c@fin\n"
     "\tbsf {ZQ4},0\n"
     "\tskpc\n"
     "\tbcf {ZQ4},0\n"
     "\tgoto i@nt\n"
     "b@strt\n"
     "{RDA}\n"
     "{HCL}\n"
     "{LDA}\n"
     "{LCL}\n"
     "\tmovf {GPR},w\n"
     "\tbtfsc {BPF},3\n"
     "\tiorlw 1\n"
     "b@cw movwf {ZQ1}\n"
     "\tmovlw 8\n"
     "\tmovwf {ZQ1H}\n"
     "b@cwl rlf {ZQ1},f\n"
     "\tbtfss {STATUS},0\n"
     "\tgoto b@cw0\n"
     "{RDA}\n"
     "\tgoto i2@cwl\n"
     "b@cw0\n"
     "{LDA}\n"
     "i2@cwl\n"
     "{HCL}\n"
     "{LCL}\n"
     "\tdecfsz {ZQ1H},f\n"
     "\tgoto b@cwl\n"
     "{RDA}\n"
     "b@gb\n"
     "{HCL}\n"
     "\t{WD}\n"
     "\tbcf {STATUS},0\n"
     "\tbtfsc {SDA}\n"
     "\tbsf {STATUS},0\n"
     "{LCL}\n"
     "\tretlw 0"},
};

}  // namespace

LibraryBlockTable LibraryBlocksBuses() { return {kRows, std::size(kRows)}; }
