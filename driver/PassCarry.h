#pragma once
// What one BASIC pass hands on to the next.
//
// Every pass starts from the state ResetPassState and the pass's own start
// put in place; what a pass learns and the pass after it reads is carried
// over: the device and its settings, the DECLARE settings the next pass
// starts from (the crystal, the USART and CCP settings the program declares
// further down), the interrupt and debug handlers, the macros' types and
// calls, the TRIS registers in use, the library requests kept from pass to
// pass, the keywords refused as names, the labels, files and source lines.
//
// Pass 2 compiles every line to learn these; pass 3 compiles them all again
// with the same knowledge, recording the errors. Where pass 3, run straight
// after pass 1, ends with what it started from, pass 2 would have learnt
// nothing pass 1 did not, and the pass 3 that follows it would have been the
// same: pass 2's lines are left out. On any doubt (an error, a warning of RAM,
// a change of what is carried) the compile goes back to the end of pass 1 and
// runs pass 2.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

class LibraryRequestSet;

// The carried state at the end of a pass, as one text: what the next pass
// will start from. The device apart: each pass's start lays out its RAM.
std::string CarriedStateText();
std::string DeviceText();

// A copy of the state at the end of pass 1, put back should pass 3 not be
// able to go without pass 2.
class PassOneEnd {
 public:
  explicit PassOneEnd(std::optional<int> crystal);
  ~PassOneEnd();
  void Restore() const;
  // Before pass 3's start: the DECLARE settings pass 1 ended with (pass 2's
  // start made its own defaults of them), with the crystal the program
  // declares.
  void StartPassThree() const;
  // After pass 3's lines: the crystal given was declared by their first
  // statement too.
  bool CrystalKnown() const;

  struct Copy;  // what is kept (driver/PassCarry.cpp)

 private:
  std::unique_ptr<Copy> copy_;
  std::optional<int> crystal_;
};

// False where pass 2 would teach pass 3 something that pass 1 did not learn
// (a macro's type, a float or a 32-bit division's library, a USART or CCP
// pin, a PLL, SET_DEFAULTS): leaving pass 2's lines out would only cost a
// pass more. Looked for in the source's text, so a word in a remark counts.
// crystal: the crystal pass 3 then starts from, where pass 2 would only
// have learnt the program's: its first statement (DEVICE aside) declares it
// and no other line names XTAL, so that no line of pass 2 reads the crystal
// pass 1 ended with. Nullopt: pass 1's own.
bool WorthSkippingPassTwo(std::optional<int>& crystal);

// Whether a compile may leave pass 2's lines out (on unless a test compares
// the compiles with and without it), and how many compiles did.
void SetPassTwoSkipping(bool on);
bool PassTwoSkipping();
std::size_t PassTwoLinesSkipped();
void CountPassTwoLinesSkipped();
