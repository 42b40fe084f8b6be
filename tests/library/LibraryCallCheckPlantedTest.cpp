// The call check (library/LibraryCallCheck.h) on a copy of a real library
// with a write through FSR planted in it, in the bit delay that SEROUT's bit
// loop calls while it holds its bit counter in ZQ1H. The library as written
// passes; with FSR pointed at ZQ1H, or at a byte the delay takes from its
// caller, the check names the call that overwrites the counter; a write
// through the pin's own pointer (the port the bit routine writes) is none,
// but FSR is then a work register the delay's row must declare.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/LibraryCallCheck.h"
#include "library/LibraryContext.h"
#include "platform/Files.h"
#include "state/CompilerState.h"
#include "tests/support/CompileHere.h"

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST(LibraryCallCheckPlanted, WriteThroughFsrOverwritesAHeldByte) {
  rig::TempDir dir;
  const std::string result = support::CompileHere(
      dir, "PROG.BAS", "DEVICE 16F877A\nDECLARE XTAL 20\nDIM B AS BYTE\nSEROUT PORTB.0, 84, [B]\nSTOP\n");
  ASSERT_NE(result.find("PROGRAM COMPILED OK"), std::string::npos) << result;
  const LibraryContext ctx = LibraryContextFromState();
  const std::string text = platform::ReadWholeFile(dir.File("PROG.QMZ")).value_or("");
  const std::size_t delay = text.find("\nsrin@d");
  ASSERT_NE(delay, std::string::npos) << text;
  const std::size_t after = text.find('\n', delay + 1) + 1;
  const auto planted = [&](const std::string& lines) { return text.substr(0, after) + lines + text.substr(after); };
  EXPECT_EQ(Joined(LibraryCallFaults(text, ctx, k14)), "");
  for (const char* lines : {"\tmovlw ZQ1H\n\tmovwf FSR\n\tclrf INDF\n", "\tmovf GEN4,w\n\tmovwf FSR\n\tclrf INDF\n"}) {
    const std::string faults = Joined(LibraryCallFaults(planted(lines), ctx, k14));
    EXPECT_NE(faults.find("sro@b, which overwrites ZQ1H"), std::string::npos) << lines << faults;
  }
  // (FSR is then a work register the delay's row does not declare.)
  const std::string port = Joined(LibraryCallFaults(planted("\tmovlw PORTB\n\tmovwf FSR\n\tbsf INDF,0\n"), ctx, k14));
  EXPECT_EQ(port.find("overwrites"), std::string::npos) << port;
  EXPECT_NE(port.find("the code under srin@d uses the work registers FSR"), std::string::npos) << port;
}

}  // namespace
