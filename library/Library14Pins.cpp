// Pin routines, the bit-mask table, the LOOKUPL entry fetch and the common
// exit of the 14-bit library. Several entries run on into the block written
// after them, so the order of the blocks here is part of their function.
#include <string>
#include <tuple>

#include "library/Library14Parts.h"

namespace {
using R = LibraryRequestFlags;

// A block without a disable flag: written when requested, after requesting
// its helpers.
bool Requested(LibraryWriter& w, RequestFlag request, std::initializer_list<RequestFlag> helpers) {
  return BeginBlock(w, LibraryBlock{request, helpers, nullptr, {}}) == BlockState::Write;
}
} // namespace

const char* WatchdogOrNop(const LibraryWriter& w) {
  return w.Context().watchdog ? "clrwdt" : "nop";
}

void WriteLookupAndPinHelpers14(LibraryWriter& w) {
  if (Requested(w, &R::NeedL_kl, {&R::NeedC_bt, &R::NeedI_nt}))
    w.Template("l@kl iorlw 0\n"
               "\tskpnz\n"
               "\tgoto $ + 22\n"
               "\tmovwf {ZQ4}\n"
               "\tmovfw {ZQ0}\n"
               "\tmovwf {FSR}\n"
               "\tbtfsc {ZQ0H},0\n"
               "\tbsf {STATUS},7\n"
               "\tclrf {ZQ0H}\n"
               "\tclrf {ZQ0}\n"
               "\tbtfsc {ZQ4},7\n"
               "\tgoto $ + 9\n"
               "\tmovfw {INDF}\n"
               "\tmovwf {ZQ0}\n"
               "\tbtfss {ZQ4},1\n"
               "\tgoto $ + 9\n"
               "\tincf {FSR},f\n"
               "\tmovfw {INDF}\n"
               "\tmovwf {ZQ0H}\n"
               "\tgoto $ + 5\n"
               "\tcall c@bt\n"
               "\tandwf {INDF},w\n"
               "\tskpz\n"
               "\tincf {ZQ0},f\n"
               "\tgoto i@nt");
  for (auto [flag, label, port, mask] :
       {std::tuple{&R::NeedP_gen, "p@gen", "GEN", "GENH"},
        std::tuple{&R::NeedP_gen2, "p@gen2", "GEN2", "GEN2H"}})
    if (Requested(w, flag, {&R::NeedC_pin}))
      w.Template(std::string(label) + " call c@pin\n\tmovwf {MASK}\n\tmovfw {FSR}\n\tmovwf {PORT}\n\treturn",
                 {{"MASK", w.Addr(mask)}, {"PORT", w.Addr(port)}});
  if (Requested(w, &R::NeedT_gl, {&R::NeedC_pin, &R::NeedOut_t}))
    w.Template("t@gl call c@pin\n\txorwf {INDF},f\n\tgoto out@t");
  if (Requested(w, &R::NeedC_pin, {&R::NeedC_bt}))
    w.Template("c@pin movwf {ZQ4}\n"
               "\tmovlw {LO}\n"
               "\tbtfsc {ZQ4},3\n"
               "\tmovlw {HI}\n"
               "\tmovwf {FSR}",
               {{"LO", w.Context().lowPinPort}, {"HI", w.Context().highPinPort}});
  if (w.Requests().NeedDc_d) w.Requests().NeedC_bt = true;
  if (Requested(w, &R::NeedC_bt, {})) {
    // The jump into c@tbl adds the bit number to PCL alone, so the eight
    // entries must not cross a 256-word block: nops before the entry move the
    // table into the next block when it would (c@pin runs through them).
    const std::uint32_t table = w.WordCount() + 5;
    if ((table & 255) > 248)
      for (std::uint32_t n = 256 - (table & 255); n > 0; --n) w.Line("\tnop");
    w.Template("c@bt movlw high c@tbl\n"
               "\tmovwf {PCLATH}\n"
               "\tmovfw {ZQ4}\n"
               "\tandlw 7\n"
               "\taddwf {PCL},f\n"
               "c@tbl retlw 1\n"
               "\tretlw 2\n"
               "\tretlw 4\n"
               "\tretlw 8\n"
               "\tretlw 16\n"
               "\tretlw 32\n"
               "\tretlw 64\n"
               "\tretlw 128\n"
               "\tif ((c@tbl & 255) > 248)\n"
               "\terror \"c@tbl crosses a 256-word block\"\n"
               "\tendif");
  }
}

void WritePinStatements14(LibraryWriter& w) {
  if (Requested(w, &R::NeedHigh_n, {&R::NeedC_pin, &R::NeedB_hi})) w.Line("high@n call c@pin");
  if (Requested(w, &R::NeedB_hi, {&R::NeedO_bi, &R::NeedOut_t}))
    w.Template("b@hi iorwf {INDF},f\n\tgoto out@t");
  if (Requested(w, &R::NeedLow_n, {&R::NeedC_pin, &R::NeedB_lo})) w.Line("low@n call c@pin");
  if (Requested(w, &R::NeedB_lo, {&R::NeedO_bi}))
    w.Template("b@lo xorlw 255\n\tandwf {INDF},f\n\tgoto o@bi");
  if (Requested(w, &R::NeedInput, {&R::NeedC_pin, &R::NeedI_bi})) w.Line("input call c@pin");
  if (Requested(w, &R::NeedI_bi, {&R::NeedI_nt}))
    w.Template("i@bi bsf {FSR},7\n\tiorwf {INDF},f\n\tgoto i@nt");
  if (Requested(w, &R::NeedOutput, {&R::NeedC_pin, &R::NeedOut_t})) w.Line("output call c@pin");
  if (Requested(w, &R::NeedOut_t, {&R::NeedO_bi})) w.Line("out@t xorlw 255");
  if (Requested(w, &R::NeedO_bi, {&R::NeedI_nt}))
    w.Template("o@bi bsf {FSR},7\n\tandwf {INDF},f");
}

void WriteCommonExit14(LibraryWriter& w) {
  if (Requested(w, &R::NeedI_nt, {}))
    w.Template("i@nt bcf {STATUS},7\n"
               "i@nt2 bcf {STATUS},5\n"
               "\tbcf {STATUS},6\n"
               "\t{WD}\n"
               "\treturn",
               {{"WD", WatchdogOrNop(w)}});
}
