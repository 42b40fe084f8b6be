// The unsigned 16-bit arithmetic of the 14-bit library: decimal digit,
// 32-by-16 division, 16-bit division and the 16 x 16 multiply.
#include "library/Library14Parts.h"

namespace {
using R = LibraryRequestFlags;
using D = LibraryDisableFlags;

// dv@32p: exchanges the two words of the dividend, then runs on into the
// division's 16 passes past its clearing lines. Without the division's own
// body behind it (DIVIDE disabled) the relative jump would land in whatever
// follows, so it names the entry instead.
void WriteLongDivideEntry(LibraryWriter& w) {
  w.Template("dv@32w movwf {ZQ1}\n"
             "dv@32p movfw {ZQ0}\n"
             "\tmovwf {ZQ3}\n"
             "\tmovfw {ZQ2}\n"
             "\tmovwf {ZQ0}\n"
             "\tmovfw {ZQ3}\n"
             "\tmovwf {ZQ2}\n"
             "\tmovfw {ZQ0H}\n"
             "\tmovwf {ZQ3}\n"
             "\tmovfw {ZQ2H}\n"
             "\tmovwf {ZQ0H}\n"
             "\tmovfw {ZQ3}\n"
             "\tmovwf {ZQ2H}");
  w.Line(w.Disables().DisableDIVIDE ? "\tgoto d@vd2" : "\tgoto $ + 3");
}

} // namespace

void WriteMaths14(LibraryWriter& w) {
  if (BeginBlock(w, {&R::NeedDig, {&R::NeedD_vd}, nullptr, {}}) == BlockState::Write)
    w.Template("dig addlw 1\n"
               "\tmovwf {ZQ3H}\n"
               "\tmovlw 10\n"
               "d@b movwf {ZQ1}\n"
               "\tclrf {ZQ1H}\n"
               "\tcall d@vd\n"
               "\tdecfsz {ZQ3H},f\n"
               "\tgoto $ - 2\n"
               "\tmovfw {ZQ2}\n"
               "\treturn");
  // The 32-bit digit and long division blocks stand here.
  if (BeginBlock(w, {&R::NeedDv_32, {&R::NeedDv_32w}, nullptr, {}}) == BlockState::Write)
    w.Template("dv@32 clrf {ZQ1H}");
  if (BeginBlock(w, {&R::NeedDv_32w, {&R::NeedD_vd}, nullptr, {}}) == BlockState::Write)
    WriteLongDivideEntry(w);
  if (BeginBlock(w, {&R::NeedD_vd, {&R::NeedI_nt}, &D::DisableDIVIDE, "DIVIDE"}) == BlockState::Write)
    w.Template("d@vd clrf {ZQ2H}\n"
               "\tclrf {ZQ2}\n"
               "d@vd2 movlw 16\n"
               "\tmovwf {ZQ3}\n"
               "\trlf {ZQ0H},w\n"
               "\trlf {ZQ2},f\n"
               "\trlf {ZQ2H},f\n"
               "\tmovfw {ZQ1}\n"
               "\tsubwf {ZQ2},f\n"
               "\tmovfw {ZQ1H}\n"
               "\tskpc\n"
               "\tincfsz {ZQ1H},w\n"
               "\tsubwf {ZQ2H},f\n"
               "\tskpnc\n"
               "\tgoto $ + 8\n"
               "\tmovfw {ZQ1}\n"
               "\taddwf {ZQ2},f\n"
               "\tmovfw {ZQ1H}\n"
               "\tskpnc\n"
               "\tincfsz {ZQ1H},w\n"
               "\taddwf {ZQ2H},f\n"
               "\tclrc\n"
               "\trlf {ZQ0},f\n"
               "\trlf {ZQ0H},f\n"
               "\tdecfsz {ZQ3},f\n"
               "\tgoto $ - 21\n"
               "\tmovfw {ZQ0}\n"
               "\tgoto i@nt");
  // The 32-bit multiply block stands here.
  if (BeginBlock(w, {&R::NeedM_py, {&R::NeedI_nt}, &D::DisableMULTIPLY, "MULTIPLY"}) == BlockState::Write)
    w.Template("m@py movlw 16\n"
               "\tmovwf {ZQ6H}\n"
               "\tclrf {ZQ0H}\n"
               "\tclrf {ZQ0}\n"
               "\trrf {ZQ3H},f\n"
               "\trrf {ZQ3},f\n"
               "\tskpc\n"
               "\tgoto $ + 7\n"
               "\tmovfw {ZQ1}\n"
               "\taddwf {ZQ0},f\n"
               "\tmovfw {ZQ1H}\n"
               "\tskpnc\n"
               "\tincfsz {ZQ1H},w\n"
               "\taddwf {ZQ0H},f\n"
               "\trrf {ZQ0H},f\n"
               "\trrf {ZQ0},f\n"
               "\trrf {ZQ2H},f\n"
               "\trrf {ZQ2},f\n"
               "\tdecfsz {ZQ6H},f\n"
               "\tgoto $ - 15\n"
               "\tmovfw {ZQ2}\n"
               "\tgoto i@nt");
}
