// The macros of the 12- and 14-bit libraries: code pages, RAM banks, and on
// the 12-bit core TRIS and OPTION through their RAM copies, the software
// GOSUB and the typed moves. The 12-bit core can write TRIS and OPTION only
// from W and never read them, so every write to a copy is followed by the
// instruction that loads the register from it.
//
// The macros are rows of text, the two cores side by side where they share
// their lines (a line marked "12: " or "14: " belongs to that core alone).
// {NAME} is the RAM address of NAME or a value the writer works out: the
// groups a macro repeats for each port, page bit or bank are rows of their
// own ("<macro>/<group>"), put in once for each with its values.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "library/KeptParts.h"
#include "library/Library12Parts.h"
#include "library/Library14Parts.h"
#include "library/LibraryBlocks.h"

namespace {

struct MacroRow {
  std::string_view name;
  CoreSet cores;
  std::string_view text;
};

constexpr MacroRow kMacroRows[] = {
    // ---- code pages. {PAGEREG} holds the page bits (STATUS on the 12-bit
    // core, PCLATH on the 14-bit), {PAGEBITS} is a group per page bit.
    {"set@page", k12 | k14,
     "set@page macro dest\n"
     "{WATCHDOG}\n"
     "{PAGEBITS}\n"
     "\tendm"},
    {"set@page/watchdog", k12 | k14,
     "\tif(dest == $)\n"
     "\tclrwdt\n"
     "\tendif"},
    // f@call and f@jump: a destination not yet defined or ahead always gets
    // its page bits; a backward one in page 0 gets one clrf.
    {"f@call", k12 | k14,
     "{NAME} macro dest\n"
     "{WATCHDOG}\n"
     "\tif (dest < 1)\n"
     "{PAGEBITS}\n"
     "\telse\n"
     "\tif (dest > $)\n"
     "{PAGEBITS}\n"
     "\telse\n"
     "{PAGE0}\n"
     "\tendif\n"
     "\tendif\n"
     "\t{INSTRUCTION} dest\n"
     "\tendm"},
    {"f@call/page0", k12 | k14,
     "\tif ((dest & {MASK}) == 0)\n"
     "\tclrf {PAGEREG}\n"
     "\telse\n"
     "{PAGEBITS}\n"
     "\tendif"},
    {"f@jump/watchdog", k12 | k14,
     "12: \tif ($ == dest)\n"
     "14: \tif($ == dest)\n"
     "\tclrwdt\n"
     "\tendif"},
    {"set@page/bit", k12 | k14,
     "\tif (({DEST} & {MASK}) == 0)\n"
     "\tbcf {PAGEREG},{BIT}\n"
     "\telse\n"
     "\tbsf {PAGEREG},{BIT}\n"
     "\tendif"},

    // ---- RAM banks: s@b selects the bank of varin, from each other bank
    // changing only the bits that differ; r@b returns to bank 0.
    // {BANKREG} holds the bank bits (FSR on the 12-bit core, STATUS on the
    // 14-bit).
    {"s@b", k12 | k14,
     "12: s@b macro varin\n"
     "14: s@b\tmacro varin\n"
     "{BANKS}\n"
     "\tendm"},
    {"s@b/bank", k12 | k14,
     "12: \tif ((varin & 96) == {BASE})\n"
     "14: \tif((varin & 384) == {BASE})\n"
     "{FROM}\n"
     "ram_bank = {BANK}\n"
     "\tendif"},
    {"s@b/from", k12 | k14,
     "12: \tif (ram_bank == {FROM})\n"
     "14: \tif(ram_bank == {FROM})\n"
     "{CHANGES}\n"
     "\tendif"},
    {"s@b/bit", k12 | k14, "\t{OP} {BANKREG},{BIT}"},
    {"r@b", k12,
     "r@b macro\n"
     "\tif ((ram_bank & 1) != 0)\n"
     "\tbcf {FSR},5\n"
     "\tendif\n"
     "\tif ((ram_bank & 2) != 0)\n"
     "\tbcf {FSR},6\n"
     "\tendif\n"
     "ram_bank = 0\n"
     "\tendm"},
    {"r@b", k14,
     "r@b\tmacro\n"
     "\tif((ram_bank & 1) != 0)\n"
     "\tbcf 3,5\n"
     "\tendif\n"
     "{HIGH}\n"
     "ram_bank = 0\n"
     "\tendm"},
    {"r@b/high", k14,
     "\tif((ram_bank & 2) != 0)\n"
     "\tbcf 3,6\n"
     "\tendif"},

    // ---- the 12-bit TRIS copies: each macro's group once for each port
    // with a copy ({PORT} and {TRIS} its register and copy).
    {"tris_wreg_byte", k12,
     "tris_wreg_byte macro byteout\n"
     "{PORTS}\n"
     "\tendm"},
    {"tris_wreg_byte/port", k12,
     "\tif (byteout == {PORT})\n"
     "\tmovwf {TRIS}\n"
     "\ttris {PORT}\n"
     "\tendif"},
    {"tris_byte_wreg", k12,
     "tris_byte_wreg macro bytein\n"
     "{PORTS}\n"
     "\tendm"},
    {"tris_byte_wreg/port", k12,
     "\tif (bytein == {PORT})\n"
     "\tmovfw {TRIS}\n"
     "\tendif"},
    {"tris_num_byte", k12,
     "tris_num_byte macro numin,byteout\n"
     "\tmovlw numin\n"
     "{PORTS}\n"
     "\ttris byteout\n"
     "\tendm"},
    {"tris_num_byte/port", k12,
     "\tif (byteout == {PORT})\n"
     "\tmovwf {TRIS}\n"
     "\tendif"},
    {"tris_num_bit", k12,
     "tris_num_bit macro numin,varout,bitout\n"
     "{PORTS}\n"
     "\tendm"},
    {"tris_num_bit/port", k12,
     "\tif (varout == {PORT})\n"
     "\tif ((numin & 1) == 1)\n"
     "\tbsf {TRIS},bitout\n"
     "\telse\n"
     "\tbcf {TRIS},bitout\n"
     "\tendif\n"
     "\tmovfw {TRIS}\n"
     "\ttris {PORT}\n"
     "\tendif"},

    // ---- the 12-bit GOSUB: each expansion places its entry of the
    // return-jump table below the top of memory (entry k at CS - k x (3 +
    // CS/1024) - 1, {CS} the code space) and calls go@sub with k.
    {"gosub", k12,
     "gosub macro dest\n"
     "\tlocal ret@lab\n"
     "P@L = $\n"
     "G@C = G@C + 1\n"
     "\tOrg ({CS} - (G@C * (3 + ({CS} >> 10))) - 1)\n"
     "\tdecfsz {ZQ4},f\n"
     "\tgoto $ - 4 - ({CS} >> 10)\n"
     "{PAGEBITS}\n"
     "\tgoto ret@lab\n"
     "\torg P@L\n"
     "\tmovlw G@C\n"
     "\tf@call go@sub\n"
     "\tf@jump dest\n"
     "ret@lab\n"
     "\tendm"},

    // ---- the 12-bit typed moves. {UPDATE} loads TRIS or OPTION from the
    // copy just written, when the destination is one ({RELOAD}: the moved
    // byte read back first, where W no longer holds it).
    {"move/update", k12,
     "\tif ({X} == {TRIS})\n"
     "{RELOAD}\n"
     "\ttris {PORT}\n"
     "\tendif"},
    {"move/reload", k12, "\tmovfw {X}"},
    {"move/option", k12,
     "\tif ({X} == {OPTION_REG})\n"
     "{RELOAD}\n"
     "\toption\n"
     "\tendif"},
};

// The row's text for the core; a name without a row is a fault of this file.
std::string RowText(std::string_view name, CoreSet core) {
  for (const MacroRow& row : kMacroRows)
    if (row.name == name && (row.cores & core)) return LibraryText(core, row.text);
  std::fprintf(stderr, "library macro %.*s: no text for core set %u\n", static_cast<int>(name.size()), name.data(),
               static_cast<unsigned>(core));
  std::abort();
}

// Lines joined, one group after another.
void Append(std::string& lines, const std::string& group) {
  if (!lines.empty()) lines += '\n';
  lines += group;
}

// The row's lines for the core with the values put in; a line that a value
// empties is left out, as the writer leaves it out.
std::string Expanded(const LibraryWriter& w, std::string_view name, std::initializer_list<TemplateValue> values) {
  const std::string text = RowText(name, w.Core());
  std::string lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    const std::string expanded = w.Expand(line, values);
    if (!expanded.empty() || line.empty()) Append(lines, expanded);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return lines;
}

void Write(LibraryWriter& w, std::string_view name, std::initializer_list<TemplateValue> values) {
  w.TextTemplate(RowText(name, w.Core()), values);
}

// The page bits a core's jumps set: the mask of each bit in an address and
// its bit in the page register.
struct PageBit {
  int mask, bit;
};

struct Pages {
  std::string reg;            // the page register's address
  std::vector<PageBit> bits;  // those the code space needs
  int page0Mask;              // the address bits of every page but page 0
};

// The page bits the program's code space needs, in the core's page register
// (state/CoreRecord.h): 512 or 2048 words a page, from STATUS bit 5 or
// PCLATH bit 3 up.
Pages PagesOf(const LibraryWriter& w) {
  const CoreRecord& core = CoreRecordOf(w.Core());
  Pages pages{w.Addr(std::string(core.pageRegister)), {}, static_cast<int>(3 * core.pageWords)};
  const int count = core.PageBits(w.Context().codeSize, w.Context().pages);
  for (int bit = 0; bit < count; ++bit)
    pages.bits.push_back({static_cast<int>(core.pageWords << bit), core.pageBit + bit});
  return pages;
}

// The groups that set the page bits for the destination.
std::string PageBitLines(const LibraryWriter& w, const Pages& pages, const std::string& dest) {
  std::string lines;
  for (const PageBit& bit : pages.bits)
    Append(lines, Expanded(w, "set@page/bit",
                           {{"DEST", dest}, {"MASK", std::to_string(bit.mask)}, {"PAGEREG", pages.reg},
                            {"BIT", std::to_string(bit.bit)}}));
  return lines;
}

void WritePageMacros(LibraryWriter& w, const Pages& pages, bool setPageFirst) {
  const bool watchdog = w.Context().watchdog;
  const std::string bits = PageBitLines(w, pages, "dest");
  const std::string page0 =
      pages.bits.empty() ? ""
                         : Expanded(w, "f@call/page0",
                                    {{"MASK", std::to_string(pages.page0Mask)}, {"PAGEREG", pages.reg}, {"PAGEBITS", bits}});
  auto setPage = [&] {
    Write(w, "set@page", {{"WATCHDOG", watchdog ? Expanded(w, "set@page/watchdog", {}) : ""}, {"PAGEBITS", bits}});
  };
  if (setPageFirst) setPage();
  Write(w, "f@call", {{"NAME", "f@call"}, {"WATCHDOG", ""}, {"PAGEBITS", bits}, {"PAGE0", page0}, {"INSTRUCTION", "call"}});
  Write(w, "f@call", {{"NAME", "f@jump"}, {"WATCHDOG", watchdog ? Expanded(w, "f@jump/watchdog", {}) : ""},
                      {"PAGEBITS", bits}, {"PAGE0", page0}, {"INSTRUCTION", "goto"}});
  if (!setPageFirst) setPage();
}

// s@b for the banks given, in the core's bank register (state/CoreRecord.h).
void WriteSelectBank(LibraryWriter& w, const std::vector<int>& banks) {
  const CoreRecord& core = CoreRecordOf(w.Core());
  const std::string bankReg = w.Addr(std::string(core.bankRegister));
  std::string groups;
  for (int bank : banks) {
    std::string from;
    for (int other = 0; other < 4; ++other) {
      if (other == bank) continue;
      std::string changes;
      for (int bit = 0; bit < 2; ++bit) {
        const int want = (bank >> bit) & 1, have = (other >> bit) & 1;
        if (want != have)
          Append(changes, Expanded(w, "s@b/bit", {{"OP", want ? "bsf" : "bcf"}, {"BANKREG", bankReg},
                                                  {"BIT", std::to_string(core.bankBit + bit)}}));
      }
      Append(from, Expanded(w, "s@b/from", {{"FROM", std::to_string(other)}, {"CHANGES", changes}}));
    }
    Append(groups, Expanded(w, "s@b/bank", {{"BASE", std::to_string(bank << core.bankShift)}, {"FROM", from},
                                            {"BANK", std::to_string(bank)}}));
  }
  Write(w, "s@b", {{"BANKS", groups}});
}

// A 12-bit port with a TRIS copy: the addresses of both.
struct Port {
  std::string port, tris;
};

std::vector<Port> PortsOf(const LibraryWriter& w, const Library12Frame& frame) {
  std::vector<Port> ports;
  const auto add = [&](bool present, const char* port, const char* tris) {
    if (present) ports.push_back({w.Addr(port), w.Addr(tris)});
  };
  add(frame.portA, "PORTA", "TRISA");
  add(frame.portB, "PORTB", "TRISB");
  add(frame.portC, "PORTC", "TRISC");
  return ports;
}

void WriteTrisMacros(LibraryWriter& w, const std::vector<Port>& ports) {
  for (std::string_view name : {"tris_wreg_byte", "tris_byte_wreg", "tris_num_byte", "tris_num_bit"}) {
    const std::string group = std::string(name) + "/port";
    std::string lines;
    for (const Port& p : ports) Append(lines, Expanded(w, group, {{"PORT", p.port}, {"TRIS", p.tris}}));
    Write(w, name, {{"PORTS", lines}});
  }
}

// A typed move: its parameters, the destination whose TRIS or OPTION copy it
// may write ("" for none), whether W must be read back from it first, and
// its lines.
struct Move {
  const char* name;
  const char* parameters;
  const char* updated;
  bool reload;
  const char* lines;
};

constexpr Move kMoves[] = {
    {"wreg_byte", "byteout", "byteout", false,
     "\ts@b byteout\n\tmovwf byteout\n{UPDATE}\n\tr@b"},
    {"wreg_bit", "varout,bitout", "varout", true,
     "\ts@b varout\n\tandlw 1\n\tbtfsc {STATUS},2\n\tbcf varout,bitout\n\tbtfss {STATUS},2\n\tbsf varout,bitout\n"
     "{UPDATE}\n\tr@b"},
    {"wreg_word", "wordout", "", false,
     "\ts@b wordout + 1\n\tclrf wordout + 1\n\ts@b wordout\n\tmovwf wordout\n\tr@b"},
    {"byte_wreg", "bytein", "", false, "\ts@b bytein\n\tmovfw bytein\n\tr@b"},
    {"byte_byte", "bytein,byteout", "byteout", false,
     "\ts@b bytein\n\tmovfw bytein\n\ts@b byteout\n\tmovwf byteout\n{UPDATE}\n\tr@b"},
    {"byte_bit", "bytein,varout,bitout", "varout", true,
     "\tif ((bytein & 65504) == (varout & 65504))\n\ts@b bytein\n\tbtfsc bytein,0\n\tbsf varout,bitout\n"
     "\tbtfss bytein,0\n\tbcf varout,bitout\n\telse\n\ts@b bytein\n\trrf bytein,w\n\ts@b varout\n"
     "\tbtfsc {STATUS},0\n\tbsf varout,bitout\n\tbtfss {STATUS},0\n\tbcf varout,bitout\n\tendif\n{UPDATE}\n\tr@b"},
    {"byte_word", "bytein,wordout", "", false,
     "\ts@b bytein\n\tmovfw bytein\n\ts@b wordout\n\tmovwf wordout\n\ts@b wordout + 1\n\tclrf wordout + 1\n\tr@b"},
    {"num_wreg", "numin", "", false, "\tmovlw (numin & 255)"},
    {"num_byte", "numin,byteout", "byteout", false,
     "\tif (numin == 0)\n\ts@b byteout\n\tclrf byteout\n"
     "\tif ((byteout == TRISA) | (byteout == TRISB) | (byteout == TRISC) | (byteout == {OPTION_REG}))\n\tclrw\n"
     "\tendif\n\telse\n\ts@b byteout\n\tmovlw (numin & 255)\n\tmovwf byteout\n\tendif\n{UPDATE}\n\tr@b"},
    {"num_bit", "numin,varout,bitout", "varout", true,
     "\tif ((numin & 1) == 1)\n\ts@b varout\n\tbsf varout,bitout\n\telse\n\ts@b varout\n\tbcf varout,bitout\n"
     "\tendif\n{UPDATE}\n\tr@b"},
    {"num_word", "numin,wordout", "", false,
     "\tif ((numin & 255) == 0)\n\ts@b wordout\n\tclrf wordout\n\telse\n\ts@b wordout\n\tmovlw (numin & 255)\n"
     "\tmovwf wordout\n\tendif\n\tif ((numin >> 8) == 0)\n\ts@b wordout + 1\n\tclrf wordout + 1\n\telse\n"
     "\ts@b wordout + 1\n\tmovlw (numin >> 8)\n\tmovwf wordout + 1\n\tendif\n\tr@b"},
    {"bit_wreg", "varin,bitin", "", false, "\ts@b varin\n\tmovlw 0\n\tbtfsc varin,bitin\n\tmovlw 1\n\tr@b"},
    {"bit_byte", "varin,bitin,byteout", "", false,
     "\ts@b varin\n\tmovlw 0\n\tbtfsc varin,bitin\n\tmovlw 1\n\twreg_byte byteout"},
    {"bit_bit", "varin,bitin,varout,bitout", "varout", true,
     "\tif ((varin & 65504) == (varout & 65504))\n\ts@b varout\n\tbtfsc varin,bitin\n\tbsf varout,bitout\n"
     "\tbtfss varin,bitin\n\tbcf varout,bitout\n\telse\n\ts@b varin\n\tbcf status,dc\n\tbtfsc varin,bitin\n"
     "\tbsf status,dc\n\ts@b varout\n\tbtfsc {STATUS},1\n\tbsf varout,bitout\n\tbtfss {STATUS},1\n"
     "\tbcf varout,bitout\n\tendif\n{UPDATE}\n\tr@b"},
    {"bit_word", "varin,bitin,wordout", "", false,
     "\ts@b varin\n\tmovlw 0\n\tbtfsc varin,bitin\n\tmovlw 1\n\twreg_word wordout"},
    {"word_wreg", "wordin", "", false, "\tbyte_wreg wordin"},
    {"word_byte", "wordin,byteout", "", false, "\tbyte_byte wordin,byteout"},
    {"word_bit", "wordin,varout,bitout", "", false, "\tbyte_bit wordin,varout,bitout"},
    {"word_word", "wordin,wordout", "wordout", false,
     "\ts@b wordin\n\tmovfw wordin\n\ts@b wordout\n\tmovwf wordout\n{UPDATE}\n\tbyte_byte wordin + 1,wordout + 1"},
};

// The lines that load TRIS or OPTION from the copy x when x is one.
std::string RegisterUpdate(const LibraryWriter& w, const std::vector<Port>& ports, const std::string& x, bool reload) {
  const std::string readBack = reload ? Expanded(w, "move/reload", {{"X", x}}) : "";
  std::string lines;
  for (const Port& p : ports)
    Append(lines, Expanded(w, "move/update", {{"X", x}, {"TRIS", p.tris}, {"PORT", p.port}, {"RELOAD", readBack}}));
  Append(lines, Expanded(w, "move/option", {{"X", x}, {"RELOAD", readBack}}));
  return lines;
}

// The macros in sections, each written from the rows it names: a trial
// library that moves a row (ZQ4 set aside, or OPTION_REG's byte shared)
// differs in the sections that name it alone.
void WriteMacroSection12(LibraryWriter& w, const Library12Frame& frame, int section) {
  switch (section) {
    case 0:
      WriteTrisMacros(w, PortsOf(w, frame));
      return;
    case 1:
      WritePageMacros(w, PagesOf(w), true);
      return;
    case 2:
      Write(w, "gosub", {{"CS", std::to_string(w.Context().codeSize)}, {"PAGEBITS", PageBitLines(w, PagesOf(w), "(ret@lab)")}});
      return;
    case 3: {
      std::vector<int> banks;
      for (int bank = 0; bank <= 3 && bank <= w.Context().actualBanks; ++bank) banks.push_back(bank);
      WriteSelectBank(w, banks);
      Write(w, "r@b", {});
      return;
    }
    default: {
      const std::vector<Port> ports = PortsOf(w, frame);
      for (const Move& move : kMoves) {
        w.Text(std::string(move.name) + " macro " + move.parameters);
        w.TextTemplate(move.lines,
                       {{"UPDATE", *move.updated ? RegisterUpdate(w, ports, move.updated, move.reload) : ""}});
        w.Text("\tendm");
      }
    }
  }
}
constexpr int kMacroSections12 = 5;

} // namespace

void WriteMacros12(LibraryWriter& w, const Library12Frame& frame) {
  // What the macros read of the record besides the rows they look up.
  struct Fields {
    CoreSet core;
    std::uint32_t codeSize;
    int pages, actualBanks;
    bool watchdog;
    Library12Frame frame;
    bool operator==(const Fields&) const = default;
  };
  static KeptParts<Fields> kept[kMacroSections12];
  const LibraryContext& ctx = w.Context();
  const Fields fields{w.Core(), ctx.codeSize, ctx.pages, ctx.actualBanks, ctx.watchdog, frame};
  for (int section = 0; section < kMacroSections12; ++section)
    kept[section].Write(w, fields, [&] { WriteMacroSection12(w, frame, section); });
}

void WriteMacros12Anew(LibraryWriter& w, const Library12Frame& frame) {
  for (int section = 0; section < kMacroSections12; ++section) WriteMacroSection12(w, frame, section);
}

// A larger page count than four (only a DECLARE PIC_PAGES can give one)
// keeps both page bits rather than dropping them, so jumps still reach every
// page that exists.
void WritePageAndBankMacros14(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  WritePageMacros(w, PagesOf(w), false);
  std::vector<int> banks;
  for (int bank = 0; bank < 4; ++bank)
    if (bank == 0 || ctx.actualBanks >= bank) banks.push_back(bank);
  WriteSelectBank(w, banks);
  Write(w, "r@b", {{"HIGH", ctx.actualBanks > 1 ? Expanded(w, "r@b/high", {}) : ""}});
}
