// DIM ... AT on a byte the compiler keeps for itself: the interrupt's context
// save on the 14-bit core (and W's byte at its offset in every bank, or the
// mirrors of common RAM) is an error naming what lives there; the bytes
// beside them stay the program's and keep their values through interrupts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/LibrarySim.h"

namespace {

struct AtCase {
  const char* device;
  const char* declaration;
  const char* owner;  // empty: the program compiles
};

const AtCase kCases[] = {
    {"16F877A", "DIM KEEP AS BYTE AT $7F", "address 127 is kept by the compiler for WSAVE (W saved by the interrupt)"},
    {"16F877A", "DIM KEEP AS BYTE AT $FF", "address 255 is kept by the compiler for WSAVE"},
    {"16F877A", "DIM KEEP AS BYTE AT $17F", "address 383 is kept by the compiler for WSAVE"},
    {"16F877A", "DIM KEEP AS BYTE AT $7E", "address 126 is kept by the compiler for SSAVE (STATUS saved by the interrupt)"},
    {"16F877A", "DIM KEEP AS BYTE AT $FE", "address 254 is kept by the compiler for SSAVE"},
    {"16F877A", "DIM KEEP AS BYTE AT $7D", "address 125 is kept by the compiler for PSAVE (PCLATH saved by the interrupt)"},
    {"16F877A", "DIM KEEP AS BYTE AT $7C", "address 124 is kept by the compiler for FSRSAVE (FSR saved by the interrupt)"},
    {"16F877A", "DIM KEEP AS WORD AT $7B", "'KEEP' cannot be placed AT 123: address 124 is kept by the compiler for FSRSAVE"},
    {"16F877A", "DIM KEEP[4] AS BYTE AT $7A", "'KEEP' cannot be placed AT 122: address 124"},
    {"16F877A", "DIM KEEP AS BYTE AT $7B", ""},
    {"16F74", "DIM KEEP AS BYTE AT $7F", "address 127 is kept by the compiler for WSAVE"},
    {"16F74", "DIM KEEP AS BYTE AT $FF", "address 255 is kept by the compiler for WSAVE"},
    {"16F74", "DIM KEEP AS BYTE AT $FE", ""},
    {"18F452", "DIM KEEP AS BYTE AT 2", ""},
};

TEST(DimAtReservedBytes, RefusedWithWhatLivesThere) {
  for (const AtCase& c : kCases) {
    SCOPED_TRACE(std::string(c.device) + ": " + c.declaration);
    rig::TempDir dir;
    const bool array = std::string(c.declaration).find('[') != std::string::npos;
    const std::string program = std::string("DEVICE ") + c.device + "\n" + c.declaration + "\nON_INTERRUPT ISR\n" +
                                (array ? "KEEP[0] = 5" : "KEEP = 5") + "\nSTOP\nISR:\nCONTEXT RESTORE\n";
    const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", program);
    if (std::string(c.owner).empty()) {
      EXPECT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    } else {
      EXPECT_FALSE(compiled.Succeeded());
      EXPECT_NE(compiled.ResultText().find(c.owner), std::string::npos) << compiled.ResultText();
      EXPECT_EQ(compiled.messages.size(), 1u) << "one error, no follow-on\n" << compiled.ResultText();
    }
  }
  // Without an interrupt handler the bytes are the program's.
  rig::TempDir dir;
  const rig::Compilation free =
      rig::CompileBasic(dir, "PROG.BAS", "DEVICE 16F877A\nDIM KEEP AS BYTE AT $7F\nKEEP = 5\nSTOP\n");
  EXPECT_TRUE(free.Succeeded()) << free.ResultText();
}

// On the 16F74 (no common RAM) W is saved at $FF while bank 1 is selected;
// $FE and $FD, which the context save never writes, keep their values
// through interrupts taken in both banks. gpsim's model of the device cannot
// be asked for W, so RAM is read by address.
TEST(DimAtReservedBytes, NeighboursKeepTheirValuesThroughInterrupts) {
  const std::string program =
      "DEVICE 16F74\nDIM KEEP1 AS BYTE AT $FE\nDIM KEEP2 AS BYTE AT $FD\nDIM CNT AS BYTE\n"
      "ON_INTERRUPT ISR\nCNT = 0\nKEEP1 = $42\nKEEP2 = $43\n"
      "ASM\n\tbsf INTCON,5\n\tbsf INTCON,7\n"
      "\tbcf STATUS,5\n\tmovlw 50\n\tmovwf FSR\nlp0\tmovlw 0x23\n\tbsf INTCON,2\n\tnop\n\tdecfsz FSR,f\n\tgoto lp0\n"
      "\tbsf STATUS,5\n\tmovlw 50\n\tmovwf FSR\nlp1\tmovlw 0x23\n\tbsf INTCON,2\n\tnop\n\tdecfsz FSR,f\n\tgoto lp1\n"
      "\tbcf STATUS,5\nalldone\tgoto alldone\nENDASM\n"
      "ISR:\nBCF INTCON,2\nINCF CNT,F\nCONTEXT RESTORE\n";
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", program);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  std::vector<std::string> script = {"break c 200000", "break e alldone", "run"};
  for (const char* name : {"CNT", "KEEP1", "KEEP2"}) {
    script.push_back("echo @@@r");
    script.push_back("ramData[" + std::to_string(c.assembly.symbols.Value(name)) + "]");
  }
  const std::vector<std::uint64_t> values = MarkedValues(RunGpsim(c.assembly, script), "r");
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], 100u) << "interrupts taken";
  EXPECT_EQ(values[1], 0x42u);
  EXPECT_EQ(values[2], 0x43u);
}

}  // namespace
