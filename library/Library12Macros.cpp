// The macros of the 12-bit library: TRIS and OPTION through their RAM copies,
// code pages, the software GOSUB, RAM banks through FSR and the typed moves.
// The core can write TRIS and OPTION only from W and never read them, so
// every write to a copy is followed by the instruction that loads the
// register from it.
#include <string>
#include <vector>

#include "library/Library12Parts.h"

namespace {

// Addresses are kept as text because they are pasted into the assembler's conditions and
// instructions.
struct Port {
  std::string port, tris; // addresses in decimal
};

// Two stages of choice meet here: the C++ conditions fix which lines go into a macro for this
// device, while the written "if" lines are judged by the assembler at each expansion, when the
// macro's arguments are known.
class MacroText {
 public:
  MacroText(LibraryWriter& w, const Library12Frame& frame) : w_(w) {
    // A port the frame lacks is never looked up and gets no group in any macro, so PerPort writes
    // nothing for it.
    const auto add = [&](bool present, const char* port, const char* tris) {
      if (present) ports_.push_back({w.Addr(port), w.Addr(tris)});
    };
    add(frame.portA, "PORTA", "TRISA");
    add(frame.portB, "PORTB", "TRISB");
    add(frame.portC, "PORTC", "TRISC");
    status_ = w.Addr("STATUS");
    fsr_ = w.Addr("FSR");
    option_ = w.Addr("OPTION_REG");
    const std::uint32_t cs = w.Context().codeSize;
    // A page is 512 words, so 512 words of code need no page bits, 1024 need the first and 2048
    // need both.
    pages2_ = cs > 1023;
    pages4_ = cs > 2047;
    banks_ = w.Context().actualBanks;
  }

  void operator()(const std::string& line) { w_.Text(line); }

  // The blank after "macro" is written only when parameters follow; a macro without any passes an
  // empty string, not a null pointer.
  void Begin(const char* name, const char* parameters) {
    w_.Text(std::string(name) + " macro" + (*parameters ? std::string(" ") + parameters : ""));
  }
  void End() { w_.Text("\tendm"); }

  // One "if (x == <port>) ... endif" group per port with a TRIS copy.
  template <typename Body> void PerPort(const std::string& x, bool compareTris, Body body) {
    // With compareTris the argument is matched against the address of the RAM copy, as the moves
    // need, whose destination may be any variable. Without it the argument is the port itself, as
    // in the tris_ macros.
    for (const Port& p : ports_) {
      (*this)("\tif (" + x + " == " + (compareTris ? p.tris : p.port) + ")");
      body(p);
      (*this)("\tendif");
    }
  }

  // R0 (W holds the stored byte) and R1 (reload it first).
  void RegisterUpdate(const std::string& x, bool reload) {
    // TRIS and OPTION are loaded from W alone. After a whole-byte store W still equals the copy;
    // after a bit change only the RAM copy is right, so it must be reloaded first. For a
    // destination that is no copy, none of the conditions holds and no instruction is added.
    PerPort(x, true, [&](const Port& p) {
      if (reload) (*this)("\tmovfw " + x);
      (*this)("\ttris " + p.port);
    });
    (*this)("\tif (" + x + " == " + option_ + ")");
    if (reload) (*this)("\tmovfw " + x);
    (*this)("\toption");
    (*this)("\tendif");
  }

  void PageBit(const std::string& dest, int mask, int bit) {
    (*this)("\tif ((" + dest + " & " + std::to_string(mask) + ") == 0)");
    (*this)("\tbcf " + status_ + "," + std::to_string(bit));
    (*this)("\telse");
    (*this)("\tbsf " + status_ + "," + std::to_string(bit));
    (*this)("\tendif");
  }
  // Destination 700 has bit 512 set and bit 1024 clear, giving bsf of STATUS bit 5 and bcf of bit
  // 6. The number of instructions is the same for every destination, which the gosub table relies
  // on.
  void PageBits(const std::string& dest) {
    if (pages2_) PageBit(dest, 512, 5);
    if (pages4_) PageBit(dest, 1024, 6);
  }

  // f@call and f@jump: a destination not yet defined or ahead always gets its
  // page bits; a backward one in page 0 gets one clrf of STATUS.
  void CallOrJump(const char* instruction) {
    (*this)("\tif (dest < 1)");
    PageBits("dest");
    (*this)("\telse");
    (*this)("\tif (dest > $)");
    PageBits("dest");
    (*this)("\telse");
    // Mask 1536 covers both page bits, so one clrf replaces up to two bcf. Unlike bcf and bsf it
    // also alters the Z flag, so no flag test may be carried across f@call or f@jump. W is left
    // alone in each case.
    if (pages2_) {
      (*this)("\tif ((dest & 1536) == 0)");
      (*this)("\tclrf " + status_);
      (*this)("\telse");
      PageBits("dest");
      (*this)("\tendif");
    }
    (*this)("\tendif");
    (*this)("\tendif");
    (*this)(std::string("\t") + instruction + " dest");
  }

  // One group of s@b: from each other bank, change only the bits that differ.
  void BankGroup(int bank) {
    (*this)("\tif ((varin & 96) == " + std::to_string(bank * 32) + ")");
    // Going from bank 1 to bank 2, bit 0 falls and bit 1 rises: bcf FSR,5 and bsf FSR,6. From bank
    // 2 to bank 3 only bsf FSR,5 is written. When ram_bank already equals the wanted bank no group
    // matches, and the expansion costs nothing.
    for (int from = 0; from < 4; ++from) {
      if (from == bank) continue;
      std::vector<std::string> changes;
      for (int bit = 0; bit < 2; ++bit) {
        const int want = (bank >> bit) & 1, have = (from >> bit) & 1;
        if (want != have) changes.push_back(std::string(want ? "\tbsf " : "\tbcf ") + fsr_ + "," + std::to_string(5 + bit));
      }
      (*this)("\tif (ram_bank == " + std::to_string(from) + ")");
      for (const std::string& change : changes) (*this)(change);
      (*this)("\tendif");
    }
    (*this)("ram_bank = " + std::to_string(bank));
    (*this)("\tendif");
  }

  const std::string& Status() const { return status_; }
  const std::string& Fsr() const { return fsr_; }
  const std::string& Option() const { return option_; }
  std::string Zq4() const { return w_.Addr("ZQ4"); }
  bool Pages2() const { return pages2_; }
  bool Pages4() const { return pages4_; }
  int Banks() const { return banks_; }
  std::uint32_t CodeSpace() const { return w_.Context().codeSize; }
  bool Watchdog() const { return w_.Context().watchdog; }

 private:
  // Held by reference, so the writer must outlive this object.
  LibraryWriter& w_;
  std::vector<Port> ports_;
  std::string status_, fsr_, option_;
  bool pages2_ = false, pages4_ = false;
  int banks_ = 0;
};

void TrisMacros(MacroText& m) {
  m.Begin("tris_wreg_byte", "byteout");
  m.PerPort("byteout", false, [&](const Port& p) {
    m("\tmovwf " + p.tris);
    m("\ttris " + p.port);
  });
  m.End();
  m.Begin("tris_byte_wreg", "bytein");
  m.PerPort("bytein", false, [&](const Port& p) { m("\tmovfw " + p.tris); });
  m.End();
  m.Begin("tris_num_byte", "numin,byteout");
  m("\tmovlw numin");
  // movwf leaves W as it was, so the single tris after the groups still loads the literal.
  m.PerPort("byteout", false, [&](const Port& p) { m("\tmovwf " + p.tris); });
  m("\ttris byteout");
  m.End();
  m.Begin("tris_num_bit", "numin,varout,bitout");
  m.PerPort("varout", false, [&](const Port& p) {
    m("\tif ((numin & 1) == 1)");
    m("\tbsf " + p.tris + ",bitout");
    m("\telse");
    m("\tbcf " + p.tris + ",bitout");
    m("\tendif");
    // The tris instruction writes all the port's directions at once, so the whole copy is fetched
    // after its one bit has changed.
    m("\tmovfw " + p.tris);
    m("\ttris " + p.port);
  });
  m.End();
}

void PageMacros(MacroText& m) {
  m.Begin("set@page", "dest");
  // A destination equal to the current address is a loop onto itself. The test comes before any
  // word is placed, so the clrwdt lands on that very address and is run on every turn of the loop.
  if (m.Watchdog()) {
    m("\tif(dest == $)");
    m("\tclrwdt");
    m("\tendif");
  }
  m.PageBits("dest");
  m.End();
  m.Begin("f@call", "dest");
  m.CallOrJump("call");
  m.End();
  m.Begin("f@jump", "dest");
  if (m.Watchdog()) {
    m("\tif ($ == dest)");
    m("\tclrwdt");
    m("\tendif");
  }
  m.CallOrJump("goto");
  m.End();
}

// Each expansion places its entry of the return-jump table below the top of
// memory (entry k at CS - k x (3 + CS/1024) - 1) and calls go@sub with k.
void GosubMacro(MacroText& m) {
  // With 2048 words an entry takes 3 + 2 = 5 words: decfsz, goto, two page bits, goto. Entry 1
  // stands at 2042 and entry 2 at 2037. Changing the words of an entry means changing this formula
  // and the goto below it.
  const std::string cs = std::to_string(m.CodeSpace());
  m.Begin("gosub", "dest");
  m("\tlocal ret@lab");
  m("P@L = $");
  m("G@C = G@C + 1");
  m("\tOrg (" + cs + " - (G@C * (3 + (" + cs + " >> 10))) - 1)");
  // The entries form a chain that counts ZQ4 down. Entered at entry 1 with ZQ4 = 2, the count
  // becomes 1 and the goto at 2043 leads to 2043 - 4 - 2 = 2037, entry 2; there it reaches 0, the
  // goto is skipped and control goes to that call's ret@lab.
  m("\tdecfsz " + m.Zq4() + ",f");
  m("\tgoto $ - 4 - (" + cs + " >> 10)");
  m.PageBits("(ret@lab)");
  m("\tgoto ret@lab");
  m("\torg P@L");
  // The entry number travels to go@sub in W, which the page bits set by f@call do not disturb. It
  // has to fit the eight bits of the literal.
  m("\tmovlw G@C");
  m("\tf@call go@sub");
  m("\tf@jump dest");
  m("ret@lab");
  m.End();
}

void BankMacros(MacroText& m) {
  m.Begin("s@b", "varin");
  // Banks() is itself included, so it serves as the highest bank number: 1 gives the groups for
  // banks 0 and 1.
  for (int bank = 0; bank <= 3 && bank <= m.Banks(); ++bank) m.BankGroup(bank);
  m.End();
  m.Begin("r@b", "");
  // ram_bank is the assembler's record, followed in the order of the text and not of execution.
  // Code that is jumped to must therefore agree with it, which ending the moves in bank 0
  // provides.
  m("\tif ((ram_bank & 1) != 0)");
  m("\tbcf " + m.Fsr() + ",5");
  m("\tendif");
  m("\tif ((ram_bank & 2) != 0)");
  m("\tbcf " + m.Fsr() + ",6");
  m("\tendif");
  m("ram_bank = 0");
  m.End();
}

// A move's lines, separated by " ; ": "R0(x)" and "R1(x)" stand for the
// register updates, every other line is written as it stands ({STATUS} and
// {OPTION} are addresses).
struct Move {
  const char* name;
  const char* parameters;
  const char* lines;
};

// Mask 65504 drops the low five address bits: 37 and 50 both give 32 and share a bank, so source
// and destination are reached without switching between them. Otherwise the bit crosses the switch
// in a STATUS flag (carry in byte_bit, DC in bit_bit), since the bcf and bsf of s@b touch no
// flags. In num_byte clrf leaves W unchanged, so a clrw is added for the register copies, whose R0
// loads from W. Moves ending in another move leave r@b to it.
constexpr Move kMoves[] = {
    {"wreg_byte", "byteout", "\ts@b byteout ; \tmovwf byteout ; R0(byteout) ; \tr@b"},
    {"wreg_bit", "varout,bitout",
     "\ts@b varout ; \tandlw 1 ; \tbtfsc {STATUS},2 ; \tbcf varout,bitout ; \tbtfss {STATUS},2 ; \tbsf varout,bitout ; "
     "R1(varout) ; \tr@b"},
    {"wreg_word", "wordout", "\ts@b wordout + 1 ; \tclrf wordout + 1 ; \ts@b wordout ; \tmovwf wordout ; \tr@b"},
    {"byte_wreg", "bytein", "\ts@b bytein ; \tmovfw bytein ; \tr@b"},
    {"byte_byte", "bytein,byteout", "\ts@b bytein ; \tmovfw bytein ; \ts@b byteout ; \tmovwf byteout ; R0(byteout) ; \tr@b"},
    {"byte_bit", "bytein,varout,bitout",
     "\tif ((bytein & 65504) == (varout & 65504)) ; \ts@b bytein ; \tbtfsc bytein,0 ; \tbsf varout,bitout ; "
     "\tbtfss bytein,0 ; \tbcf varout,bitout ; \telse ; \ts@b bytein ; \trrf bytein,w ; \ts@b varout ; "
     "\tbtfsc {STATUS},0 ; \tbsf varout,bitout ; \tbtfss {STATUS},0 ; \tbcf varout,bitout ; \tendif ; R1(varout) ; \tr@b"},
    {"byte_word", "bytein,wordout",
     "\ts@b bytein ; \tmovfw bytein ; \ts@b wordout ; \tmovwf wordout ; \ts@b wordout + 1 ; \tclrf wordout + 1 ; \tr@b"},
    {"num_wreg", "numin", "\tmovlw (numin & 255)"},
    {"num_byte", "numin,byteout",
     "\tif (numin == 0) ; \ts@b byteout ; \tclrf byteout ; "
     "\tif ((byteout == TRISA) | (byteout == TRISB) | (byteout == TRISC) | (byteout == {OPTION})) ; \tclrw ; "
     "\tendif ; \telse ; \ts@b byteout ; \tmovlw (numin & 255) ; \tmovwf byteout ; \tendif ; R0(byteout) ; \tr@b"},
    {"num_bit", "numin,varout,bitout",
     "\tif ((numin & 1) == 1) ; \ts@b varout ; \tbsf varout,bitout ; \telse ; \ts@b varout ; \tbcf varout,bitout ; "
     "\tendif ; R1(varout) ; \tr@b"},
    {"num_word", "numin,wordout",
     "\tif ((numin & 255) == 0) ; \ts@b wordout ; \tclrf wordout ; \telse ; \ts@b wordout ; \tmovlw (numin & 255) ; "
     "\tmovwf wordout ; \tendif ; \tif ((numin >> 8) == 0) ; \ts@b wordout + 1 ; \tclrf wordout + 1 ; \telse ; "
     "\ts@b wordout + 1 ; \tmovlw (numin >> 8) ; \tmovwf wordout + 1 ; \tendif ; \tr@b"},
    {"bit_wreg", "varin,bitin", "\ts@b varin ; \tmovlw 0 ; \tbtfsc varin,bitin ; \tmovlw 1 ; \tr@b"},
    {"bit_byte", "varin,bitin,byteout", "\ts@b varin ; \tmovlw 0 ; \tbtfsc varin,bitin ; \tmovlw 1 ; \twreg_byte byteout"},
    {"bit_bit", "varin,bitin,varout,bitout",
     "\tif ((varin & 65504) == (varout & 65504)) ; \ts@b varout ; \tbtfsc varin,bitin ; \tbsf varout,bitout ; "
     "\tbtfss varin,bitin ; \tbcf varout,bitout ; \telse ; \ts@b varin ; \tbcf status,dc ; \tbtfsc varin,bitin ; "
     "\tbsf status,dc ; \ts@b varout ; \tbtfsc {STATUS},1 ; \tbsf varout,bitout ; \tbtfss {STATUS},1 ; "
     "\tbcf varout,bitout ; \tendif ; R1(varout) ; \tr@b"},
    {"bit_word", "varin,bitin,wordout", "\ts@b varin ; \tmovlw 0 ; \tbtfsc varin,bitin ; \tmovlw 1 ; \twreg_word wordout"},
    {"word_wreg", "wordin", "\tbyte_wreg wordin"},
    {"word_byte", "wordin,byteout", "\tbyte_byte wordin,byteout"},
    {"word_bit", "wordin,varout,bitout", "\tbyte_bit wordin,varout,bitout"},
    {"word_word", "wordin,wordout",
     "\ts@b wordin ; \tmovfw wordin ; \ts@b wordout ; \tmovwf wordout ; R0(wordout) ; \tbyte_byte wordin + 1,wordout + 1"},
};

void MoveMacro(MacroText& m, const Move& move) {
  m.Begin(move.name, move.parameters);
  std::string_view rest = move.lines;
  while (!rest.empty()) {
    const std::size_t end = rest.find(" ; ");
    std::string line(rest.substr(0, end));
    // The separator is exactly three characters, blanks included; the last piece has none and uses
    // up the rest.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 3);
    if (line.rfind("R0(", 0) == 0 || line.rfind("R1(", 0) == 0) {
      // "R0(byteout)" has 11 characters, and dropping the three before the name and the closing
      // bracket leaves the 7 of "byteout". The digit chooses the reload.
      m.RegisterUpdate(line.substr(3, line.size() - 4), line[1] == '1');
      continue;
    }
    // Each search restarts at the beginning of the line, which ends because an address never
    // contains the key it replaces.
    for (auto [key, value] : {std::pair<std::string, std::string>{"{STATUS}", m.Status()}, {"{OPTION}", m.Option()}})
      for (std::size_t at = line.find(key); at != std::string::npos; at = line.find(key))
        line.replace(at, key.size(), value);
    m(line);
  }
  m.End();
}

} // namespace

// The macros may name one another whatever their order here, since a body is expanded only where
// its macro is used; all of them have to stand ahead of the first use.
void WriteMacros12(LibraryWriter& w, const Library12Frame& frame) {
  MacroText m(w, frame);
  TrisMacros(m);
  PageMacros(m);
  GosubMacro(m);
  BankMacros(m);
  for (const Move& move : kMoves) MoveMacro(m, move);
}
