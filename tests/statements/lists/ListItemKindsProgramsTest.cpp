// Which kinds of item each list statement takes, on each core: every kind
// (quoted text, a number shown as text, an I-prefixed number, a value after
// '@', STR, REP, CSTR, ESTR, CLS, AT, a substring, a plain value) is put in
// each statement's list, one line a kind, and the line either compiles or
// is refused with the statement's own message naming the item: an MSSP
// statement names itself, not the software bus's statement, and a word a
// list of plain values does not take is named as such, not taken for an
// unknown variable.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

// In the order of the expectations below.
constexpr std::array<const char*, 12> kItems = {
    "\"AB\"",  "DEC B",  "IHEX B", "@B",         "STR BUF\\2", "REP \"A\"\\2",
    "CSTR 0", "ESTR 0", "CLS",    "AT 1, 1", "LEFT$(B, 1)", "B",
};
enum Kind { Text, Number, Prefixed, DecPrefix, Str, Rep, Cstr, Estr, Cls, At, Substring, Value };
constexpr std::array<const char*, 12> kWords = {"", "DEC", "IHEX", "", "STR", "REP", "CSTR", "ESTR", "CLS", "AT", "LEFT$", ""};

using Outcomes = std::array<std::string, 12>;  // "": the line compiles

std::string NotInVersion(const std::string& what) {
  return what + " is not supported in this version of the compiler. Version 3.0 onwards only";
}
std::string NotWithCommand(const std::string& word) { return word + " modifier is not supported with this command"; }
std::string NotOnCore12(const std::string& what) { return what + " not supported with 12-bit core devices"; }
const std::string kQuoted = "A Quoted character string is not supported at this position";
const std::string kGeneral = "General Syntax Error";

// The lists that send: everything but a substring.
Outcomes Sends() {
  Outcomes o;
  o[Substring] = NotInVersion("LEFT$");
  return o;
}

// The serial inputs: numbers to read, STR and variables.
Outcomes SerialReads() {
  Outcomes o;
  for (Kind k : {Text, DecPrefix, Rep, Cstr, Estr, Cls, At}) o[k] = kGeneral;
  o[Prefixed] = NotWithCommand("IHEX");
  o[Substring] = NotWithCommand("LEFT$");
  return o;
}

// The I2C writes: no display commands, no texts from memory.
Outcomes BusSends(const std::string& keyword) {
  Outcomes o = Sends();
  for (Kind k : {Cstr, Estr, Cls, At}) o[k] = NotInVersion(keyword + " " + kWords[k]);
  return o;
}

// The I2C reads: STR and variables only.
Outcomes BusReads(const std::string& keyword) {
  Outcomes o;
  o[Text] = kQuoted;
  for (Kind k : {Number, Prefixed, Substring}) o[k] = NotWithCommand(kWords[k]);
  for (Kind k : {DecPrefix, Rep, Cstr, Estr, Cls, At}) o[k] = NotInVersion(keyword + " " + kWords[k]);
  return o;
}

// The lists of plain values either way (1-wire, shift registers, X-10,
// tones): STR where the statement moves arrays, and values.
Outcomes Values(const std::string& keyword, bool arrays) {
  Outcomes o;
  o[Text] = kQuoted;
  for (Kind k : {Number, Prefixed, Rep, Substring}) o[k] = NotWithCommand(kWords[k]);
  if (!arrays) o[Str] = NotWithCommand("STR");
  o[DecPrefix] = NotWithCommand("ASCII");
  for (Kind k : {Cstr, Estr, Cls, At}) o[k] = NotInVersion(keyword + " " + kWords[k]);
  return o;
}

template <typename F> Outcomes With(Outcomes o, F change) {
  change(o);
  return o;
}

struct StatementCase {
  const char* device;
  const char* statement;  // '%' stands for the item
  Outcomes outcomes;
};

std::vector<StatementCase> Cases() {
  std::vector<StatementCase> cases;
  for (const char* device : {"16F877A", "18F452"}) {
    for (const char* s : {"HSEROUT [%]", "HRSOUT %", "RSOUT %", "DEBUG %", "SEROUT PORTB.0, 84, [%]", "PRINT %",
                          "LCDOUT %"})
      cases.push_back({device, s, Sends()});
    for (const char* s : {"HSERIN [%]", "HRSIN %", "RSIN %", "DEBUGIN %", "SERIN PORTB.0, 84, [%]"})
      cases.push_back({device, s, SerialReads()});
    cases.push_back({device, "BUSOUT $A0, 0, [%]", BusSends("BUSOUT")});
    cases.push_back({device, "HBUSOUT $A0, 0, [%]", BusSends("HBUSOUT")});
    cases.push_back({device, "BUSIN $A0, 0, [%]", BusReads("BUSIN")});
    cases.push_back({device, "HBUSIN $A0, 0, [%]", BusReads("HBUSIN")});
    cases.push_back({device, "OWRITE PORTB.0, 1, [%]", Values("OWRITE", true)});
    cases.push_back({device, "OREAD PORTB.0, 1, [%]", Values("OREAD", true)});
    cases.push_back({device, "SHOUT PORTB.0, PORTB.1, MSBFIRST, [%]", Values("SHOUT", true)});
    cases.push_back({device, "SHIN PORTB.0, PORTB.1, MSBPRE, [%]", Values("SHIN", true)});
    cases.push_back({device, "XOUT PORTB.0, PORTB.1, [%\\B]", Values("XOUT", false)});
    cases.push_back({device, "XIN PORTB.0, PORTB.1, [%]", Values("XIN", false)});
    cases.push_back({device, "DTMFOUT PORTB.0, [%]", Values("DTMFOUT", false)});
    cases.push_back({device, "SOUND2 PORTB.0, PORTB.1, [%\\B\\B]", Values("SOUND2", false)});
  }
  for (const char* s : {"HSEROUT2 [%]", "HRSOUT2 %"}) cases.push_back({"18F26K22", s, Sends()});
  for (const char* s : {"HSERIN2 [%]", "HRSIN2 %"}) cases.push_back({"18F26K22", s, SerialReads()});
  // The 12-bit core has no numeric readers, no STR loops and no ch@snd.
  cases.push_back({"16F505", "RSIN %", With(SerialReads(), [](Outcomes& o) {
                     for (Kind k : {Number, Prefixed, Str}) o[k] = NotOnCore12(kWords[k]);
                   })});
  cases.push_back({"16F505", "BUSOUT $A0, 0, [%]", With(BusSends("BUSOUT"), [](Outcomes& o) {
                     for (Kind k : {Number, Prefixed, Str, Rep}) o[k] = NotOnCore12(std::string(kWords[k]) + " modifier");
                     o[DecPrefix] = NotOnCore12("@ modifier");
                   })});
  cases.push_back({"16F505", "BUSIN $A0, 0, [%]", BusReads("BUSIN")});
  cases.push_back({"16F505", "OWRITE PORTB.0, 1, [%]", Values("OWRITE", true)});
  cases.push_back({"16F505", "OREAD PORTB.0, 1, [%]",
                   With(Values("OREAD", true), [](Outcomes& o) { o[Str] = NotOnCore12("STR"); })});
  const auto noStrOnCore12 = [](Outcomes& o) { o[Str] = NotOnCore12("STR modifier"); };
  cases.push_back({"16F505", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [%]", With(Values("SHOUT", true), noStrOnCore12)});
  cases.push_back({"16F505", "SHIN PORTB.0, PORTB.1, MSBPRE, [%]", With(Values("SHIN", true), noStrOnCore12)});
  return cases;
}

TEST(ListItemKindsPrograms, EachStatementTakesItsKindsAndRefusesTheRestByName) {
  for (const StatementCase& c : Cases()) {
    SCOPED_TRACE(std::string(c.device) + " " + c.statement);
    rig::TempDir dir;
    std::string source = std::string("DEVICE ") + c.device + "\nDIM B AS BYTE\nDIM BUF[4] AS BYTE\n";
    const std::string statement = c.statement;
    const std::size_t hole = statement.find('%');
    for (const char* item : kItems)
      source += statement.substr(0, hole) + item + statement.substr(hole + 1) + "\n";
    source += "STOP\n";
    const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    const std::string where = "\tIn file [" + dir.File("PROG.BAS") + "]\t*** ";
    for (std::size_t k = 0; k < kItems.size(); ++k) {
      const std::string line = "Error at Line [" + std::to_string(k + 4) + "]";
      const auto onLine = [&](const std::string& m) { return m.rfind(line, 0) == 0; };
      const auto found = std::find_if(compiled.messages.begin(), compiled.messages.end(), onLine);
      if (c.outcomes[k].empty()) {
        EXPECT_EQ(found, compiled.messages.end()) << kItems[k] << ": " << *found;
        continue;
      }
      EXPECT_NE(found, compiled.messages.end()) << kItems[k] << " compiled\n" << compiled.ResultText();
      if (found != compiled.messages.end()) EXPECT_EQ(*found, line + where + c.outcomes[k] + "! ***") << kItems[k];
    }
  }
}

}  // namespace
